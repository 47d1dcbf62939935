#!/usr/bin/python3
"""Lists the calls that reach nothing in the product's code, read from clang's AST over compile_commands.json.

  list 1: virtual functions whose body is empty or returns a constant, that production code calls and that no
          production class overrides (every such call lands on the empty default);
  list 2: functions defined in production code that nothing in it reaches (not called, not taken by address, not an
          override of a reached virtual); "called only from unreached code" rows go once their callers go;
  list 3 (--members): data members never read (written only, or never used at all; not the structures of a host
          interface, which the host reads, nor a reference member written through, nor a guard whose destructor
          does the work);
  list 4 (--host): overrides of a host interface (VST 3, VST 2, the wrapper's) whose body is empty or returns a constant;
  list 5 (--slots): the slots and signals that product classes register by name and that no GUI file of content/ or
          of the builder's gallery connects, each with the feature it belongs to and why it needs no connection there
          (UNCONNECTED below). Read from the sources as text, without the AST (no libclang needed); with --slots alone
          the script prints this list only and exits 1 when a registered name is neither connected nor listed.

Production code is every source of the repository but tests, fuzzers, benchmarks, test helpers, the developer tools
under tools/ and the AAX host driver, and the sources the build writes for the product's libraries. Constructors,
destructors and operators are left out of list 2: the compiler calls them where the AST shows no call. What the
SDKs' interfaces, the VST 3 interface the SDK package lacks and the standalone application's interface declare is
called from outside: their overrides are roots. The last column says when a test or a tool names the function. Needs
python3-clang-14 (scripts/install-deps.sh) and a configured build tree (its PCHs are used when they are built).

usage: scripts/list-unwired.py [--build DIR] [-j N] [--members] [--host] [--dump FILE | --load FILE]
       scripts/list-unwired.py --slots [--repo DIR]
"""
import argparse
import collections
import glob
import json
import multiprocessing
import os
import re
import shlex
import subprocess
import sys

try:
    import clang.cindex as ci
except ImportError:  # list 5 reads the sources as text
    ci = None

sys.setrecursionlimit(20000)

REPO = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
NOT_PRODUCT = re.compile(r'(^|/)(tests?|fuzz|bench|testing)(/|$)|_tests?\.|Test|^tools/|^vantrel/driver/|^build')
# interfaces an outside program calls: the SDKs', the VST 3 one the SDK package lacks, the standalone application's
HOST_ROOT = re.compile(r'/VST3_SDK/|^wrapperlib/src/VST2/|^vantrel/src/aax/|^wrapperlib/src/VST3/PluginCompatibility\.h:'
                       r'|^juceveloranlib/src/Midi/StandaloneHost\.h:')
ASSIGN_OPS = {'=', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^=', '<<=', '>>='}

if ci is not None:
    K = ci.CursorKind
    FUNCS = {K.CXX_METHOD, K.FUNCTION_DECL, K.FUNCTION_TEMPLATE, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION}
    CLASSES = {K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, K.UNION_DECL}
    SCOPES = CLASSES | {K.NAMESPACE, K.LINKAGE_SPEC, K.UNEXPOSED_DECL}
    LITERALS = {K.INTEGER_LITERAL, K.FLOATING_LITERAL, K.STRING_LITERAL, K.CHARACTER_LITERAL, K.CXX_BOOL_LITERAL_EXPR,
                K.CXX_NULL_PTR_LITERAL_EXPR, K.GNU_NULL_EXPR}
    TRANSPARENT = {K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_STATIC_CAST_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR,
                   K.UNARY_OPERATOR, K.BINARY_OPERATOR, K.INIT_LIST_EXPR, K.CONDITIONAL_OPERATOR, K.TYPE_REF,
                   K.TEMPLATE_REF, K.NAMESPACE_REF, K.CXX_UNARY_EXPR}
    # called by name from the standard library's, JUCE's or Boost's templates, where the AST shows no call of ours
    IMPLICIT = {'serialize', 'save', 'load', 'compareElements', 'begin', 'end', 'swap', 'hash', 'size', 'data',
                'get', 'what', 'load_override', 'save_override', 'to_json', 'from_json', 'lock', 'unlock', 'try_lock'}
    ci.conf.lib.clang_getOverriddenCursors.argtypes = [ci.Cursor, ci.POINTER(ci.POINTER(ci.Cursor)), ci.POINTER(ci.c_uint)]
    ci.conf.lib.clang_getOverriddenCursors.restype = None
    ci.conf.lib.clang_disposeOverriddenCursors.argtypes = [ci.POINTER(ci.Cursor)]
    ci.conf.lib.clang_disposeOverriddenCursors.restype = None


def rel(path):
    path = os.path.realpath(path)
    return path[len(REPO) + 1:] if path.startswith(REPO + '/') else path


def pattern(c):
    """The template a specialization was made from: calls of an instantiation count for the code that was written."""
    for _ in range(8):
        t = ci.conf.lib.clang_getSpecializedCursorTemplate(c)
        if t is None or t.kind.is_invalid() or t == c:
            return c
        t._tu = c._tu
        c = t
    return c


def key(c):
    """A declaration's identity across translation units and template instantiations: its canonical spelling place."""
    c = pattern(c).canonical
    loc = c.location
    return f'{rel(loc.file.name) if loc.file else "?"}:{loc.line}:{loc.column}'


def overridden(c):
    out = ci.POINTER(ci.Cursor)()
    n = ci.c_uint()
    ci.conf.lib.clang_getOverriddenCursors(c, ci.byref(out), ci.byref(n))
    res = [out[i] for i in range(n.value)]
    for o in res:
        o._tu = c._tu
    keys = [key(o) for o in res]
    if n.value:
        ci.conf.lib.clang_disposeOverriddenCursors(out)
    return keys


def qualified(c):
    parts = []
    p = c
    while p is not None and p.kind != K.TRANSLATION_UNIT:
        if p.spelling:
            parts.append(p.spelling)
        p = p.semantic_parent
    return '::'.join(reversed(parts))


def is_const_expr(e):
    k = e.kind
    if k in LITERALS:
        return True
    if k == K.DECL_REF_EXPR:
        r = e.referenced
        if r is None:
            return False
        if r.kind == K.ENUM_CONSTANT_DECL:
            return True
        if r.kind == K.VAR_DECL and r.semantic_parent.kind not in FUNCS:
            return r.type.is_const_qualified() or 'constexpr' in [t.spelling for t in r.get_tokens()][:4]
        return False
    if k == K.CALL_EXPR:
        r = e.referenced
        if r is None or r.kind != K.CONSTRUCTOR:
            return False
    elif k not in TRANSPARENT:
        return False
    return all(is_const_expr(ch) for ch in e.get_children())


def is_ignore_stmt(s):
    """`juce::ignoreUnused (a)` or `(void) a;`: a body made of these is still empty."""
    toks = [t.spelling for t in s.get_tokens()]
    if s.kind == K.CALL_EXPR and s.spelling == 'ignoreUnused':
        return True
    return s.kind == K.CSTYLE_CAST_EXPR and toks[:3] == ['(', 'void', ')']


def body_kind(fn):
    body = next((ch for ch in fn.get_children() if ch.kind == K.COMPOUND_STMT), None)
    if body is None:
        return None, ''
    stmts = [s for s in body.get_children() if not is_ignore_stmt(s)]
    if not stmts:
        return 'empty', ''
    if len(stmts) == 1 and stmts[0].kind == K.RETURN_STMT:
        ex = list(stmts[0].get_children())
        if not ex:
            return 'empty', ''
        if all(is_const_expr(x) for x in ex):
            text = ' '.join(t.spelling for t in stmts[0].get_tokens())
            return 'const', text[:80]
    return 'other', ''


def op_between(parent, first):
    """The operator token of a binary/compound operator that follows its first operand."""
    end = first.extent.end.offset
    for t in parent.get_tokens():
        if t.extent.start.offset >= end:
            return t.spelling
    return ''


def member_access(stack):
    """'w' when the member reference at the top of the stack is the target of an assignment, else 'r'."""
    i = len(stack) - 1
    node = stack[i]
    while i > 0:
        parent = stack[i - 1]
        kids = list(parent.get_children())
        first = kids[0] if kids else None
        is_first = first is not None and first == node
        pk = parent.kind
        if pk in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) or (pk in (K.ARRAY_SUBSCRIPT_EXPR, K.MEMBER_REF_EXPR) and is_first):
            node, i = parent, i - 1
            continue
        if pk == K.BINARY_OPERATOR and is_first:
            return 'w' if op_between(parent, first) == '=' else 'r'
        if pk == K.COMPOUND_ASSIGNMENT_OPERATOR and is_first:
            return 'w'
        if pk == K.UNARY_OPERATOR:
            toks = [t.spelling for t in parent.get_tokens()]
            return 'w' if toks and (toks[0] in ('++', '--') or toks[-1] in ('++', '--')) and i >= 2 and stack[
                i - 2].kind == K.COMPOUND_STMT else 'r'
        if pk == K.CALL_EXPR and parent.spelling.startswith('operator') and parent.spelling[8:] in ASSIGN_OPS:
            return 'w' if is_first else 'r'
        return 'r'
    return 'r'


def dependent_name(c):
    """The member named by a dependent `A::B<T>::name`, `p->template name<T>` or `x.name`: the first identifier
    after the last `::`, `->` or `.` outside template arguments."""
    toks, depth, after, name = list(c.get_tokens()), 0, False, ''
    for t in toks:
        s = t.spelling
        if s == '<':
            depth += 1
        elif s == '>' and depth:
            depth -= 1
        elif depth == 0 and s in ('::', '->', '.'):
            after, name = True, ''
        elif depth == 0 and after and not name and t.kind == ci.TokenKind.IDENTIFIER:
            name = s
    return name


def guard(c):
    """A member whose type is a class nested in the member's own class for its destructor's body (a guard that
    runs something when the owner goes): destroying it is its use."""
    d = c.type.get_canonical().get_declaration()
    f = d.location.file if d is not None else None
    if f is None or not os.path.realpath(f.name).startswith(REPO + '/') or d.semantic_parent != c.semantic_parent:
        return False
    at = (f.name, d.location.offset)
    if at not in GUARDS:
        GUARDS[at] = any(ch.kind == K.DESTRUCTOR and any(x.kind == K.COMPOUND_STMT for x in ch.get_children())
                         for ch in d.get_children())
    return GUARDS[at]


GUARDS = {}


def set_repo(repo):
    global REPO
    REPO = repo


def analyse(entry):
    path, args, pch = entry
    index = ci.Index.create()
    try:
        tu = index.parse(path, args, options=ci.TranslationUnit.PARSE_INCOMPLETE)
    except ci.TranslationUnitLoadError as err:
        return {'error': f'{path}: {err}'}
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error][:3]
    funcs, refs, fields, unresolved = {}, [], {}, set()

    def ours(c):
        f = c.location.file
        return f is not None and os.path.realpath(f.name).startswith(REPO + '/')

    def visit(c, ctx, stack):
        k = c.kind
        if k in FUNCS:
            kk = key(c)
            info = funcs.setdefault(kk, {'name': qualified(c), 'kind': k.name, 'virtual': False, 'pure': False,
                                         'over': [], 'def': None, 'body': None, 'ret': '', 'extc': False,
                                         'static': False})
            if k == K.CXX_METHOD:
                info['virtual'] |= c.is_virtual_method()
                info['pure'] |= c.is_pure_virtual_method()
                info['static'] |= c.is_static_method()
                # in a template deriving from a parameter, an `override` names a virtual the pattern cannot see
                info['override'] = info.get('override') or any(
                    ch._kind_id == K.CXX_OVERRIDE_ATTR.value for ch in c.get_children())
                if c.is_virtual_method() and not info['over']:
                    info['over'] = overridden(c)
            if c.semantic_parent.kind == K.LINKAGE_SPEC or c.lexical_parent.kind == K.LINKAGE_SPEC:
                info['extc'] = True
            elif k == K.FUNCTION_DECL and c.mangled_name == c.spelling:
                info['extc'] = True  # C linkage given by a declaration outside our code (an export the host calls)
            if c.is_definition():
                info['def'] = f'{rel(c.location.file.name)}:{c.location.line}'
                info['body'], info['ret'] = body_kind(c)
                ctx = kk
        elif k in (K.FIELD_DECL, K.VAR_DECL) and c.semantic_parent is not None and c.semantic_parent.kind in CLASSES:
            fields.setdefault(key(c), {'name': qualified(c), 'at': f'{rel(c.location.file.name)}:{c.location.line}',
                                       'ref': c.type.kind in (ci.TypeKind.LVALUEREFERENCE,
                                                              ci.TypeKind.RVALUEREFERENCE),
                                       'guard': guard(c)})
        elif k in (K.CALL_EXPR, K.DECL_REF_EXPR, K.MEMBER_REF_EXPR, K.MEMBER_REF, K.OVERLOADED_DECL_REF):
            r = c.referenced
            if k == K.OVERLOADED_DECL_REF:
                n = ci.conf.lib.clang_getNumOverloadedDecls(c)
                for i in range(n):
                    refs.append((ctx, key(ci.conf.lib.clang_getOverloadedDecl(c, i)), 'c'))
            elif r is not None and r.kind in FUNCS:
                refs.append((ctx, key(r), 'c'))
            elif r is not None and r.kind in (K.FIELD_DECL, K.VAR_DECL) and r.semantic_parent is not None and \
                    r.semantic_parent.kind in CLASSES:
                refs.append((ctx, key(r), 'w' if k == K.MEMBER_REF else member_access(stack + [c])))
            elif r is None and c.spelling:
                unresolved.add(c.spelling)  # a dependent name in a template: matched by name
            elif r is None and k in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR):
                name = dependent_name(c)  # `T::Name` or `p->Name` on a dependent type has no spelling
                if name:
                    unresolved.add(name)
        for ch in c.get_children():
            visit(ch, ctx, stack + [c] if k not in SCOPES else [])

    for top in tu.cursor.get_children():
        if ours(top):
            visit(top, 'ROOT', [])
    prod_funcs = {k: v for k, v in funcs.items() if not k.startswith('/')}
    return {'funcs': prod_funcs, 'refs': refs, 'fields': fields, 'unresolved': unresolved, 'errors': errors,
            'file': rel(path)}


def command_args(e, build):
    args = shlex.split(e['command']) if 'command' in e else list(e['arguments'])
    out, i = [], 1
    while i < len(args):
        a = args[i]
        if a in ('-o', '-c'):
            i += 2
            continue
        if a == '-Xclang' and i + 2 < len(args) and args[i + 1] == '-include-pch' and not os.path.exists(args[i + 3]):
            i += 4  # PCH not built: the -include of its header that follows is enough
            continue
        out.append(a)
        i += 1
    return out + ['-Wno-everything']


# ---- List 5: slots and signals no GUI file connects -------------------------------------------------------------

# A registration by name in a product class: RegisterSlot<...> ("Name", ...), RegisterSlotOnce, RegisterSignal. Names
# that a class registers from a table through a variable (the base classes' own, MouseDownVoid and the like) are not
# read here.
REGISTRATION = re.compile(r'\bRegister(Slot|Signal|SlotOnce)\b\s*(?:<(?:[^<>]|<[^<>]*>)*>)?\s*\(\s*"([^"]+)"', re.S)
# A GUI file's connection names the signal and the slot (its arguments after the name), a dispatcher the slot it hands on.
CONNECTION = re.compile(r'\b(signal|slot|slot_transfered)\s*=\s*"([^"]*)"')
# The product's code connecting two components by name: SignalConnector (a, b).Connect ("Signal", "Slot").
CODE_CONNECTION = re.compile(r'\bConnect\s*\(\s*"([^"]+)"\s*,\s*"([^"(]+)')
GUI_FILES = ('content/*.xml', 'content/gui_xml/**/*.xml', 'juceveloranlib/src/DeclarativeUI/Builder/tests/data/gallery*.xml')

# Why a name needs no connection in the demo's GUI files or the galleries.
KEYS = "a GUI author's shortcut to what the widget's own controls (buttons, menus, keys) already do on the demo's pages"
DRIVE = "a GUI author's link from another control's signal or a button; no page of the demo has a control that needs it"
ANIM = "a GUI author starts or stops it from another control's signal; no page of the demo runs it so"
LOOK = "changes a look while the GUI runs (a skin or state switch); the GUI file sets the look when it builds"
LISTEN = "tells a GUI author's listeners; the widget does its work without one"
CODE = "connected by the product's code where it builds the feature, not by a GUI file"
DROP = "the drop target's only output: a GUI author connects it to what a drop does; no page of the demo takes dropped files"

# The names registered and not connected, by the source that registers them (under juceveloranlib/src/): the class
# and its feature, the reason, the names (a signal marked ~). A name connected since is reported as listed in vain.
# A name the product's code connects through SignalConnector needs no row: its row says where it is connected.
UNCONNECTED = [
    ('BrowserPage/PresetBrowser.cpp', 'PresetBrowser: the browser page\'s filters, modes and result list', KEYS,
     'ClearAllFilters FocusResultList FocusSearchBar HandleTabSwitch ScrollToCurrentPresetOnResultList SelectFirstPreset SelectPackInBrowser SelectVariation SetCharacteristicsFilterVisible SetDesignersFilterVisible SetExploreMode SetPacksFilterVisible SetRandomPresetMode SetSelectedPreset SetTypesFilterVisible SetVariationsFilterVisible SwitchToFilterModePreset ToggleUserMode UpdateResultListToCurrentPreset'),
    ('BrowserPage/PresetInfoViewer.cpp', 'PresetInfoViewer: a preset\'s information, characteristics and saving', KEYS,
     'AddOrRemoveCharacteristicsSet AddOrRemoveCharacteristicsView SaveAndLoadNextPreset SaveChanges SavePreset UpdateInfo'),
    ('BrowserPage/TagsListComponent.cpp', 'TagsListComponent: the tags list\'s edit mode', KEYS,
     'ExitTagsMode ShouldHideEditButton ToggleEditMode'),
    ('PresetBrowser/FilterPanels/SmartSearchBar.cpp', 'SmartSearchBar: the search field', KEYS,
     'ClearSearchBar'),
    ('PresetBrowser/FilterPanels/SmartSearchBar.cpp', 'SmartSearchBar: the search field', LISTEN,
     '~IsEmpty ~SearchChangedString'),
    ('PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.cpp', 'SmartSearchBarPresetBrowser: the browser\'s search field with filters', LISTEN,
     '~DeleteKeyPressed ~FilterValidated ~FilterValidatedVoid'),
    ('BrowserPage/MultiLoader/PresetMultiLoaderComponent.cpp', 'PresetMultiLoaderComponent: the multi preset\'s groups', DRIVE,
     'EditNextGroup EditPreviousGroup SetSingleName presetmodified'),
    ('BrowserPage/MultiLoader/PresetMultiLoaderComponent.cpp', 'PresetMultiLoaderComponent: the multi preset\'s groups', LISTEN,
     '~Children_State_Changed ~SingleWasReset'),
    ('PresetBrowser/PresetList/DropPresetComponent.cpp', 'DropPresetComponent: dropping a dragged preset on a slot', DRIVE,
     'DisableDropPreset StartDraggingPreset'),
    ('PresetBrowser/PresetList/DropPresetComponent.cpp', 'DropPresetComponent: dropping a dragged preset on a slot', LISTEN,
     '~DragEnter ~DragEnteredOnDragOnly ~DragExit ~DragIsOver ~SlotToLoad'),
    ('PresetBrowser/PresetList/PresetsResultList.cpp', 'PresetsResultList: the presets found, recommendations, drags', KEYS,
     'OpenRecommendation'),
    ('PresetBrowser/PresetList/PresetsResultList.cpp', 'PresetsResultList: the presets found, recommendations, drags', LISTEN,
     '~StartDraggingPresetList'),
    ('PresetBrowser/PresetList/PresetsResultListHeader.cpp', 'PresetsResultListHeader: the count of presets found', LISTEN,
     '~NumSelectedShowResultsText ~NumSelectedText'),
    ('PresetBrowser/ResultList/ResultList.cpp', 'ResultList: a list of results', LISTEN,
     '~ListChanged ~ListDoubleClicked'),
    ('PresetBrowser/ResultList/ResultListHeader.cpp', 'ResultListHeader: the result list\'s header', LOOK,
     'SetTextActiveColor SetTitleColor'),
    ('BrowserPage/SavePopup/BrowserCombobox.cpp', 'BrowserCombobox: the save popup\'s drop-downs', LOOK,
     'SetEllipsis SetNoEllipsis'),
    ('BrowserPage/SavePopup/BrowserCombobox.cpp', 'BrowserCombobox: the save popup\'s drop-downs', LISTEN,
     '~TextIsEditable'),
    ('BrowserPage/Toolbar/BrowserToolbarPreset.cpp', 'BrowserToolbarPreset: the preset toolbar\'s menus, multi and single presets', KEYS,
     'ConvertMultiToSingle ConvertSingleToMulti ConvertSingleToMultiWithoutDuplicatingChild NewPresetToLoad OpenSettingsMenu PresetInfoMenuClicked ResultListChanged Save SetAudioSettingsEnabled'),
    ('BrowserPage/Toolbar/BrowserToolbarPreset.cpp', 'BrowserToolbarPreset: the preset toolbar\'s menus, multi and single presets', LISTEN,
     '~ChangeCurrentPresetMultiName ~ChangeCurrentPresetName ~CustomItemClicked ~IsStandalone ~Save'),
    ('BrowserPage/Toolbar/PresetLoaderComponent.cpp', 'PresetLoaderComponent: the toolbar\'s preset name', LISTEN,
     '~CurrentPresetNameHovered ~PresetLoader_OpenPopup'),
    ('SampleBrowserViews/NewSampleBrowser.cpp', 'NewSampleBrowser: the sample browser\'s banks, imports and stepping', KEYS,
     'AddMultipleSamples AddSamples CloseBrowser FactoryButtonClicked LoadInSampleRoot LoadNext LoadPrevious LoadingFailed'),
    ('SampleBrowserViews/NewSampleBrowser.cpp', 'NewSampleBrowser: the browser\'s additional parameters', DRIVE,
     'AdditionalParamTrigger'),
    ('SampleBrowserViews/NewSampleBrowser.cpp', 'NewSampleBrowser: the sample browser\'s banks, imports and stepping', LISTEN,
     '~AdditionalDisplaySelected ~FileNameChangedOnIdx ~SampleDoubleClicked ~SwitchedToFactoryBankList'),
    ('SampleBrowserViews/NewSampleBrowserList.cpp', 'NewSampleBrowserList: the sample browser\'s lists', LISTEN,
     '~IsAdditionalElementClick'),
    ('SampleBrowserViews/SampleLoader.cpp', 'SampleLoader: the button that loads a sample file', DRIVE,
     'FileSelected FileSelectedChecked'),
    ('SampleBrowserViews/SampleLoader.cpp', 'SampleLoader: the button that loads a sample file', LISTEN,
     '~SampleLoaded ~SampleNameLoadedNoExt'),
    ('Tutorials/TutorialAction.cpp', 'TutorialAction: the tutorials and their help', KEYS,
     'CloseTuto CloseTutoHelp LoadTutoHelp'),
    ('Tutorials/TutorialAction.cpp', 'TutorialAction: the tutorials and their help', LISTEN,
     '~TutoClosedVoid ~TutoHelpLaunched ~TutoLaunched ~TutoLaunchedVoid'),
    ('UserPresets/ViewBase/UserPresetsViewBase.cpp', 'UserPresetsViewBase: the user presets\' views', LISTEN,
     '~IsEmpty'),
    ('actions/ABComparison.cpp', 'ABComparison: the A/B comparison of two states', LISTEN,
     '~StartSwitchingStates'),
    ('actions/AnimatedLayout.cpp', 'AnimatedLayout: a layout that moves its children', ANIM,
     'animate'),
    ('actions/Animation.cpp', 'Animation: an image animation', ANIM,
     'CancelAnimation ResetAnimationCancelled SetRelativeSpeed SetReversed TrigAnimation'),
    ('actions/Animation.cpp', 'Animation: an image animation', LISTEN,
     '~AnimationEnded ~AnimationLastStep ~AnimationStarted'),
    ('actions/ComponentFlasher.cpp', 'ComponentFlasher: components that flash', ANIM,
     'FinishFlash FlashComponents FlashComponentsInt'),
    ('actions/DiscreteConverters.cpp', 'DiscreteConverters: values converted to other values', DRIVE,
     'ChangeChildValue Convert ConvertAndSignalParam ConvertVoid SetParamValue SetParamValue_'),
    ('actions/DiscreteConverters.cpp', 'DiscreteConverters: values converted to other values', LISTEN,
     '~ColorChanged ~DoubleChanged ~DoubleDoubleChanged ~IntChanged ~IntIntChanged ~StringChanged ~StringIntChanged'),
    ('actions/GroupActions.cpp', 'GroupActions: the voice groups', DRIVE,
     'ClearGroup ClearGroupInt CurrentGroupNumberChanged EditGroup1 EditModeChanged RefreshEmptyness RefreshGroup'),
    ('actions/GroupActions.cpp', 'GroupActions: the voice groups', LISTEN,
     '~CurrentEditedGroupChanged ~GroupChanged ~GroupIsEmpty ~GroupIsNonEmpty ~SelectGroup'),
    ('SliderActions/KnobMover.cpp', 'KnobMover: a knob moved by itself', ANIM,
     'StartAnimation StopAnimation'),
    ('SliderActions/KnobMover.cpp', 'KnobMover: a knob moved by itself', LISTEN,
     '~AnimationEnded ~AnimationLastStep'),
    ('actions/Layout.cpp', 'Layout: a layout of components', DRIVE,
     'resizelayout'),
    ('actions/LinkedComponentParamDispatcher.cpp', 'LinkedComponentParamDispatcher: a component\'s parameters dispatched', DRIVE,
     'LinkedComponentParamDispatcherStatus lcpdParamChanged'),
    ('actions/LinkedComponentParamDispatcher.cpp', 'LinkedComponentParamDispatcher: a component\'s parameters dispatched', LISTEN,
     '~lcpd_updateparam'),
    ('actions/ModulationManager.cpp', 'ModulationManager: the modulation sources and their amounts', DRIVE,
     'LockSrc NotifyFocusedSrc SetCurrentSrcHovered UnselectModSrc'),
    ('actions/ModulationManager.cpp', 'ModulationManager: the amount controls of each source, which it connects to itself', CODE,
     'SrcAmountChanged SrcSCAmountChanged SrcSCChanged'),
    ('actions/ModulationManager.cpp', 'ModulationManager: the modulation sources and their amounts', LISTEN,
     '~AtLeastOneSrcAssignedToCurrentDst ~FocusedSrc ~HoveredDest ~SrcAssignedToCurrentDst'),
    ('actions/MouseBoundsScroll.cpp', 'MouseBoundsScroll: scrolling when the pointer nears an edge', DRIVE,
     'LastPtPositionAsked'),
    ('actions/MouseBoundsScroll.cpp', 'MouseBoundsScroll: scrolling when the pointer nears an edge', LISTEN,
     '~SendLastPtPosition'),
    ('actions/MultiComponentListener.cpp', 'MultiComponentListener: the first visible of several components', LISTEN,
     '~sendfirstvisible'),
    ('actions/MultipleStepComponentAnimator.cpp', 'MultipleStepComponentAnimator: a component moved in steps', ANIM,
     'animate animateVoid'),
    ('actions/MultipleStepComponentAnimator.cpp', 'MultipleStepComponentAnimator: a component moved in steps', LISTEN,
     '~mscompanim_direction ~mscompanim_ended ~mscompanim_isrunning'),
    ('actions/ParamBlocks.cpp', 'ParamBlocks: blocks of parameters copied, cut, swapped', DRIVE,
     'CopyPasteBlock CutPasteBlock'),
    ('actions/ParamBlocks.cpp', 'ParamBlocks: blocks of parameters copied, cut, swapped', LISTEN,
     '~AfterPaste ~AfterSwap ~BeforePaste ~BeforeSwap ~BlockUpdated'),
    ('actions/ParamCopier.cpp', 'ParamCopier: parameters copied and pasted', DRIVE,
     'CopyAsReset CopyAtIndex CopyAtIndexAsReset PasteAtIndex PasteFirst PasteLast'),
    ('actions/ParamCopier.cpp', 'ParamCopier: parameters copied and pasted', LISTEN,
     '~CopySignal ~CopySignalVoid ~PasteSignal'),
    ('actions/Positionner.cpp', 'Positionner: a component placed beside another', DRIVE,
     'reposition'),
    ('actions/SignalDispatcher.cpp', 'SignalDispatcher: a signal sent on to several slots', DRIVE,
     'Enable Reemit'),
    ('actions/TabbedGroup.cpp', 'TabbedGroup: pages and the controls that show them', DRIVE,
     'ActivateParameter ActivateParameterIdx_ AllVisible HidePage HidePage_ HidePage_1 RefreshParameter ResetActive ResetParameter SetActive SetActivePage_ SetActivePage_1 SetPrevious ShowPage'),
    ('actions/TabbedGroup.cpp', 'TabbedGroup: pages and the controls that show them', LISTEN,
     '~ChangeFinished ~SwitchVisibleByClick'),
    ('actions/UnisonPolyConstrainer.cpp', 'UnisonPolyConstrainer: unison against polyphony', LISTEN,
     '~DisableItem'),
    ('actions/ViewLinked.cpp', 'ViewLinked: views linked to move together', DRIVE,
     'ChangeGroupValue CheckLink Parameter_NotifyIdx SuspendLinks ToggleLinkedViewActive'),
    ('actions/ViewLinked.cpp', 'ViewLinked: views linked to move together', LISTEN,
     '~IsLinkedAlready'),
    ('buttons/ComboboxCustom.cpp', 'ComboboxCustom: a drop-down with a component of its own', DRIVE,
     'CloseCustomComp OpenCustomComp OpenCustomCompVoid SetIndex'),
    ('buttons/ComboboxCustom.cpp', 'ComboboxCustom: a drop-down with a component of its own', LISTEN,
     '~CopyItemClickedVoid ~PerformCopyPaste'),
    ('buttons/TextBox.cpp', 'TextBox: a text entry', LISTEN,
     '~TextValidatedSuccessfully'),
    ('dialogs/MessageManager.cpp', 'MessageManager: the help line and its description modes', DRIVE,
     'ShowDescription show-msg-notif show-msg-window'),
    ('dialogs/SCList.cpp', 'SCList: a list of sound sets', DRIVE,
     'SCList_UpdateLastActive'),
    ('widgetbases/ParamChangedNotifier.cpp', 'ParamChangedNotifier: a change of any of several parameters', LISTEN,
     '~oneParamChanged'),
    ('widgetbases/Spinner.cpp', 'Spinner: a busy indicator', DRIVE,
     'SetSpinning'),
    ('widgets/CableManager/StackableCableJacks.cpp', 'StackableCableJacks: the cables\' jacks', LOOK,
     'SetHighlightColor'),
    ('widgets/Slider.cpp', 'Slider: a slider\'s direction, image and steps', DRIVE,
     'Reverse SetNbDiscretizationSteps'),
    ('widgets/Slider.cpp', 'Slider: a slider\'s direction, image and steps', LOOK,
     'SetImage'),
    ('widgets/curves/CurveEditor.cpp', 'CurveEditor: the curve editor\'s history and active state', KEYS,
     'Redo SetActive Undo'),
    ('widgets/curves/EnvelopeMixer.cpp', 'EnvelopeMixer: the envelope mixer\'s segments', DRIVE,
     'segment-'),
    ('widgets/envelopes/ADSREnvelope.cpp', 'ADSREnvelope: the ADSR envelope\'s points', DRIVE,
     'LastPtPositionAsked adsrenvelope_status'),
    ('widgets/envelopes/ADSREnvelope.cpp', 'ADSREnvelope: the ADSR envelope\'s points', LOOK,
     'SetPointInnerDotColor'),
    ('widgets/envelopes/ADSREnvelope.cpp', 'ADSREnvelope: the ADSR envelope\'s points', LISTEN,
     '~SendLastPtPosition'),
    ('widgets/envelopes/BasicMultiPointEnvelopEditor.cpp', 'BasicMultiPointEnvelopEditor: the multi-point envelope\'s points and grid', DRIVE,
     'LastPtPositionAsked ResetEditedPoint SetEditedPoint SetGridSize ShowRandom Status'),
    ('widgets/envelopes/BasicMultiPointEnvelopEditor.cpp', 'BasicMultiPointEnvelopEditor: the multi-point envelope\'s points and grid', LISTEN,
     '~SendLastPtPosition'),
    ('widgets/eq/MultiBandEQ.cpp', 'MultiBandEQ: the EQ\'s points', LOOK,
     'SetPointsColor'),
    ('widgets/extras/ColorSelector.cpp', 'ColorSelector: a colour picked', LISTEN,
     '~ColorChanged'),
    ('widgets/extras/CopyIcon.cpp', 'CopyIcon: the copy icon\'s status', DRIVE,
     'UpdateStatus'),
    ('widgets/filterScreen/LfoShapeScreen.cpp', 'LfoShapeScreen: the LFO shape\'s fade curve', DRIVE,
     'DisplayFadeCurve HideFadeCurve'),
    ('widgets/filterScreen/MultiModeBiquadScreen.cpp', 'MultiModeBiquadScreen: the filter screen\'s mode', DRIVE,
     'SetMode'),
    ('widgets/graphicswidgets/LocalPresetManager.cpp', 'LocalPresetManager: a target\'s local presets loaded by index', DRIVE,
     'LoadIdx LoadNext LoadPrevious'),
    ('widgets/graphicswidgets/LocalPresetManager.cpp', 'LocalPresetManager: a target\'s local presets loaded by index', LISTEN,
     '~LocalPresetLoading'),
    ('widgets/graphicswidgets/MiniPresetManager.cpp', 'MiniPresetManager: a small preset store', DRIVE,
     'LoadPreset SavePreset'),
    ('widgets/graphicswidgets/MsegPresetBrowser.cpp', 'MsegPresetBrowser: the shape presets as buttons', LISTEN,
     '~PresetLoaded'),
    ('widgets/graphicswidgets/ZoomRuler.cpp', 'ZoomRuler: the zoom ruler', DRIVE,
     'ResetZoom SetMaxValueInt'),
    ('widgets/joystick/JoystickPath.cpp', 'JoystickPath: the joystick\'s path', DRIVE,
     'GenerateRandomPath ResetPath'),
    ('widgets/joystick/VocalFilterComponentXY.cpp', 'VocalFilterComponentXY: the vocal filter\'s pad', DRIVE,
     'initcurrentxy'),
    ('widgets/joystick/XYPad.cpp', 'XYPad: the pad\'s lock', DRIVE,
     'SetLockable'),
    ('widgets/keyboards/KeyboardSelector.cpp', 'KeyboardSelector: the keyboard\'s zones, root note and colours', DRIVE,
     'SetActiveNote SetActiveZone'),
    ('widgets/keyboards/KeyboardSelector.cpp', 'KeyboardSelector: the keyboard\'s zones, root note and colours', LOOK,
     'SetAllPressedColor SetBlackActiveColor SetWhiteActiveColor'),
    ('widgets/keyboards/KeyboardSelector.cpp', 'KeyboardSelector: the keyboard\'s zones, root note and colours', LISTEN,
     '~ActiveZoneDragged ~RootNoteDragged'),
    ('widgets/keyboards/SoftKeyboard.cpp', 'SoftKeyboard: the keyboard\'s first note', DRIVE,
     'SetStartNoteOffset'),
    ('widgets/oscillators/HarmonicOscViewer.cpp', 'HarmonicOscViewer: the harmonics\' bars', LOOK,
     'SetBarColor'),
    ('widgets/oscillators/WaveTableViewer.cpp', 'WaveTableViewer: a wavetable shown', LISTEN,
     '~LoadingFailed'),
    ('widgets/pedals/PartialSelector.cpp', 'PartialSelector: the partials\' blinking and status', DRIVE,
     'PartialSelect_Blink PartialSelect_BlinkActive PartialSelect_SendAllStatus PartialSelect_UpdateItemStatus'),
    ('widgets/rolls/GYXSequencer.cpp', 'GYXSequencer: the sequencer\'s reset and switch', DRIVE,
     'DisableSeq Reset'),
    ('widgets/rolls/PianoRoll.cpp', 'PianoRoll: the edited note\'s length and values', DRIVE,
     'CurrentEditedLengthChanged CurrentEditedParam1Changed CurrentEditedParam2Changed Param1TrackChanged'),
    ('widgets/rolls/PianoRoll.cpp', 'PianoRoll: the edited note\'s length and values', LISTEN,
     '~CurrentEditedLength ~CurrentEditedNoteOn ~CurrentEditedParam1 ~CurrentEditedParam2 ~CurrentEditedStepInfo ~CurrentStepChanged'),
    ('widgets/samples/LumoraSampleView.cpp', 'LumoraSampleView: the sample slot\'s waveform', LISTEN,
     '~ClickOnEmptyWaveform ~SampleLengthAndSR'),
    ('widgets/samples/SampleMarker.cpp', 'SampleMarker: a marker over a sample', DRIVE,
     'LockUpdate MarkerChanged SampleLengthAndSR SendOptimalZoom'),
    ('widgets/samples/SampleViewer.cpp', 'SampleViewer: a sample\'s waveform and its slot', DRIVE,
     'ListenSlot'),
    ('widgets/samples/SampleViewer.cpp', 'SampleViewer: a sample\'s waveform and its slot', LOOK,
     'SetCurveColor'),
    ('widgets/samples/SampleViewer.cpp', 'SampleViewer: a sample\'s waveform and its slot', LISTEN,
     '~ClickOnEmptyWaveform ~SampleLengthAndSR'),
    ('widgets/samples/SampleWaveformViewer.cpp', 'SampleWaveformViewer: a sample\'s waveform', LISTEN,
     '~ClickOnEmptyWaveform ~EmptySample ~SampleLengthAndSR'),
    ('widgets/screens/ModuleManager.cpp', 'ModuleManager: the module screens', LISTEN,
     '~ModuleChanged'),
    ('widgets/sliders/ISlider.cpp', 'ISlider: the sliders\' wheel, direction, painted parameter and tooltip', DRIVE,
     'DisableWheel Reverse SetParamIdxToPaint SetSliderTooltip'),
    ('widgets/sliders/SoftBar.cpp', 'SoftBar: the bar\'s colours', LOOK,
     'SetBorderHoverColor SetCenterColor'),
    ('widgets/sliders/SoftImageKnob.cpp', 'SoftImageKnob: the image knob\'s colours', LOOK,
     'SetBgImageColor SetSpanHoverImageColor'),
    ('widgets/sliders/SoftKnob.cpp', 'SoftKnob: the knob\'s colours and centre text', LOOK,
     'SetBorderHoverColor SetCenterText SetCenterValueColor ShowSpanOutline'),
    ('widgets/sliders/TextSlider.cpp', 'TextSlider: the text slider\'s mapping', DRIVE,
     'DisplayMapping'),
    ('widgets/sliders/WithCustomResetValue.cpp', 'WithCustomResetValue: a slider\'s own reset value', DRIVE,
     'UseCustomReset'),
    ('widgets/sliders/WithDiscretization.cpp', 'WithDiscretization: a slider\'s steps', DRIVE,
     'SetNbDiscretizationSteps'),
    ('widgets/sliders/features/WithFader.cpp', 'WithFader: the fader\'s colour', LOOK,
     'SetFaderColor'),
    ('widgets/sliders/features/WithFeedback.cpp', 'WithFeedback: the value fed back from the engine', DRIVE,
     'ShowHideFeedback'),
    ('widgets/sliders/features/WithModulationDisplay.cpp', 'WithModulationDisplay: a slider\'s modulation amount', DRIVE,
     'SetAmountBipolar SetAmountUnipolar'),
    ('widgets/sliders/features/WithModulationDisplay.cpp', 'WithModulationDisplay: a slider\'s modulation amount', LOOK,
     'SetModColor SetModHoverColor'),
    ('widgets/spectrum/EQSpectrum.cpp', 'EQSpectrum: the EQ spectrum\'s filters and colours', DRIVE,
     'DisplayFilter FillBetweenFilters'),
    ('widgets/spectrum/EQSpectrum.cpp', 'EQSpectrum: the EQ spectrum\'s filters and colours', LOOK,
     'SetControlPointsColor SetFillBetweenFiltersColor SetFilterColor SetFilterMaxdB SetFilterMindB'),
    ('widgets/spectrum/Spectrum.cpp', 'Spectrum: the spectrum\'s display and colours', DRIVE,
     'DisplaySpectrum'),
    ('widgets/spectrum/Spectrum.cpp', 'Spectrum: the spectrum\'s display and colours', LOOK,
     'SetSpectrumColor SetSpectrumColorForIndex SetSpectrumOutlineColorForIndex SetdBScale'),
    ('widgets/tools/FileNavigator.cpp', 'FileNavigator: the file navigator', DRIVE,
     'OpenMultiFileBrowser UseDefaultPath'),
    ('widgets/tools/FileNavigator.cpp', 'FileNavigator: the file navigator', LISTEN,
     '~FileChangedVoid ~MultiFileChanged'),
    ('widgets/tools/WebBrowser.cpp', 'WebBrowser: the web view\'s address', LISTEN,
     '~newurl ~newurlfinished'),
    ('widgets/visualisers/Histogram.cpp', 'Histogram: the histogram\'s tools and animation', ANIM,
     'Animate SwitchRestriction SwitchTool'),
    ('widgets/visualisers/Histogram.cpp', 'Histogram: the histogram\'s tools and animation', LISTEN,
     '~AnimationTriggered'),
    ('widgets/visualisers/TimeRuler.cpp', 'TimeRuler: the time ruler\'s zoom', DRIVE,
     'AutoZoom ResetZoom SetMaxValueInt'),
    ('widgets/visualisers/TimeRuler.cpp', 'TimeRuler: the time ruler\'s zoom', LISTEN,
     '~AutoZoomReset'),
    ('widgets/window/FileDropTarget.cpp', 'FileDropTarget: files dropped on the editor', DROP,
     '~FileDropped ~FileDroppedCoords ~FileDroppedVoid ~MultipleFilesDropped'),
    ('widgets/wtbrowser/WTBrowserList.cpp', 'WTBrowserList: the wavetable list\'s colours', LOOK,
     'SetItemsBgColorActive'),
    ('widgets/wtbrowser/WavetableBrowser.cpp', 'WavetableBrowser: the wavetable browser\'s files and stepping', KEYS,
     'AddFile AddMultipleFiles LoadInSampleRoot LoadNext LoadPrevious LoadingFailed'),
    ('widgets/wtbrowser/WavetableBrowser.cpp', 'WavetableBrowser: the wavetable browser\'s files and stepping', LISTEN,
     '~BankChanged ~WTNameChanged'),
    ('zoomable/ZoomableComponent.cpp', 'ZoomableComponent: a scrolled, zoomed view', DRIVE,
     'ChildDraggedY ScrollToBottomRight ScrollToProportion ScrollToTopLeft'),
]


def product_sources(repo):
    """The product's C++ sources (as list 2 counts them), from git or, outside a checkout, from the folder."""
    if os.path.isdir(os.path.join(repo, '.git')) or os.path.isfile(os.path.join(repo, '.git')):
        files = subprocess.run(['git', '-C', repo, 'ls-files', '*.h', '*.hpp', '*.cpp'], capture_output=True,
                               text=True).stdout.split()
    else:
        files = [os.path.relpath(os.path.join(d, f), repo) for d, _, names in os.walk(repo) for f in names
                 if f.endswith(('.h', '.hpp', '.cpp'))]
    return sorted(f for f in files if not NOT_PRODUCT.search(f))


def slot_rows(repo):
    """List 5: (rows, missing, stale). A row is (name, kind, source, subject, reason); missing are the registered
    names neither connected nor listed, stale the listed ones no longer registered or connected now."""
    registered = collections.defaultdict(set)  # (source, name) -> kinds
    by_code = {}  # name -> the source that connects it
    for f in product_sources(repo):
        with open(os.path.join(repo, f), errors='replace') as src:
            text = src.read()
        for m in REGISTRATION.finditer(text):
            registered[(f, m.group(2))].add('signal' if m.group(1) == 'Signal' else 'slot')
        for m in CODE_CONNECTION.finditer(text):
            for name in m.groups():
                by_code.setdefault(name.strip(), f)
    connected = set()
    for pattern_ in GUI_FILES:
        for path in glob.glob(os.path.join(repo, pattern_), recursive=True):
            with open(path, errors='replace') as gui:
                connected |= {m.group(2).split('(')[0].strip() for m in CONNECTION.finditer(gui.read())}
    listed = {}
    for source, subject, reason, names in UNCONNECTED:
        path = os.path.normpath(os.path.join('juceveloranlib/src', source))
        for name in names.split():
            kind = 'signal' if name.startswith('~') else 'slot'
            listed[(path, name.lstrip('~'), kind)] = (subject, reason)
    rows, missing = [], []
    for (source, name), kinds in sorted(registered.items()):
        if name in connected:
            continue
        for kind in sorted(kinds):
            why = listed.pop((source, name, kind), None)
            if why is None and name in by_code:
                why = (os.path.splitext(os.path.basename(source))[0] + ': connected in ' + by_code[name], CODE)
            if why is None:
                missing.append((name, kind, source, 'registered, connected by no GUI file, listed with no reason'))
            else:
                rows.append((name, kind, source) + why)
    stale = [(name, kind, source, 'listed, but no longer registered there or connected now')
             for (source, name, kind) in sorted(listed)]
    return rows, missing, stale


def print_slot_lists(repo):
    rows, missing, stale = slot_rows(repo)
    print(f'## list 5: slots and signals that product classes register and no GUI file connects: {len(rows)}')
    for r in rows:
        print('\t'.join(r))
    print()
    if missing:
        print(f'## list 5, not listed: give each a reason in UNCONNECTED or connect it: {len(missing)}')
        for r in missing:
            print('\t'.join(r))
        print()
    if stale:
        print(f'## list 5, listed in vain: {len(stale)}')
        for r in stale:
            print('\t'.join(r))
        print()
    return not missing


def main():
    global REPO
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default=os.path.join(REPO, 'build-dev'))
    ap.add_argument('-j', type=int, default=6)
    ap.add_argument('--members', action='store_true', help='also list 3')
    ap.add_argument('--host', action='store_true', help='also list 4')
    ap.add_argument('--only', default='', help='regex of sources to read (for a quick look)')
    ap.add_argument('--dump', help='write the facts read from the AST as JSON to this file')
    ap.add_argument('--load', help='read the facts from such a file instead of the AST')
    ap.add_argument('--slots', action='store_true', help='list 5 only, without the AST; exit 1 on a name not listed')
    ap.add_argument('--repo', help='with --slots: the source tree to read (this checkout by default)')
    opts = ap.parse_args()
    if opts.slots:
        sys.exit(0 if print_slot_lists(os.path.realpath(opts.repo or REPO)) else 1)
    if ci is None:
        sys.exit('list-unwired.py: needs python3-clang-14 (scripts/install-deps.sh); --slots works without it')
    cache = os.path.join(opts.build, 'CMakeCache.txt')
    if os.path.exists(cache):  # the sources the build tree was configured from
        home = re.search(r'^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$', open(cache).read(), re.M)
        REPO = os.path.realpath(home.group(1)) if home else REPO
    if opts.load:
        with open(opts.load) as f:
            facts = json.load(f)
        funcs, fields, unresolved = facts['funcs'], facts['fields'], set(facts.get('unresolved', []))
        calls, access = facts['calls'], facts['access']
    else:
        cc = json.load(open(os.path.join(opts.build, 'compile_commands.json')))
        todo, seen = [], set()
        build = os.path.realpath(opts.build) + '/'

        def generated(path):  # a source the build writes for a product library (not a precompiled header's)
            sub = path[len(build):] if path.startswith(build) else None
            return sub is not None and not re.match(r'(pch|CMakeFiles)/', sub) and not NOT_PRODUCT.search(sub)

        for e in cc:
            path = os.path.realpath(os.path.join(e.get('directory', ''), e['file']))
            if not path.startswith(REPO + '/') or (NOT_PRODUCT.search(rel(path)) and not generated(path)) or \
                    path in seen:
                continue
            if opts.only and not re.search(opts.only, rel(path)):
                continue
            seen.add(path)
            todo.append((path, command_args(e, opts.build), None))
        funcs, fields, unresolved = {}, {}, set()
        calls = collections.defaultdict(set)  # callee -> callers
        access = collections.defaultdict(set)  # member -> {'r', 'w'}
        with multiprocessing.Pool(opts.j, initializer=set_repo, initargs=(REPO,)) as pool:
            for n, res in enumerate(pool.imap_unordered(analyse, todo, chunksize=1), 1):
                if 'error' in res:
                    print('unreadable:', res['error'], file=sys.stderr)
                    continue
                if res['errors']:
                    print(f'{res["file"]}: {res["errors"][0]}', file=sys.stderr)
                for k, v in res['funcs'].items():
                    have = funcs.setdefault(k, v)
                    if v['def'] and not have['def']:
                        for f in ('def', 'body', 'ret'):
                            have[f] = v[f]
                    have['virtual'] |= v['virtual']
                    have['over'] = have['over'] or v['over']
                    have['extc'] |= v['extc']
                    have['override'] = have.get('override') or v.get('override')
                fields.update({k: v for k, v in res['fields'].items() if not k.startswith('/')})
                unresolved |= res['unresolved']
                for ctx, callee, how in res['refs']:
                    if how == 'c':
                        calls[callee].add(ctx)
                    else:
                        access[callee].add(how)
                if n % 50 == 0:
                    print(f'{n}/{len(todo)} read', file=sys.stderr)
    if opts.dump:
        with open(opts.dump, 'w') as f:
            json.dump({'funcs': funcs, 'fields': fields, 'unresolved': sorted(unresolved),
                       'calls': {k: sorted(v) for k, v in calls.items()},
                       'access': {k: sorted(v) for k, v in access.items()}}, f)
    prod = {k: v for k, v in funcs.items() if not NOT_PRODUCT.search(k)}
    calls = {k: {c for c in v if not NOT_PRODUCT.search(c)} for k, v in calls.items()}  # calls from tools do not count

    others = collections.defaultdict(set)  # identifier -> the kinds of non-product code naming it
    for f in subprocess.run(['git', '-C', REPO, 'ls-files', '*.h', '*.hpp', '*.cpp'], capture_output=True,
                            text=True).stdout.split():
        if NOT_PRODUCT.search(f):
            kind = 'tools' if re.match(r'(tools|vantrel/driver)/', f) and '/tests/' not in f else 'tests'
            with open(os.path.join(REPO, f), errors='replace') as src:
                for w in set(re.findall(r'[A-Za-z_]\w*', src.read())):
                    others[w].add(kind)

    def elsewhere(name):
        seen = others.get(name.rsplit('::', 1)[-1])
        return 'named in ' + '+'.join(sorted(seen)) if seen else ''

    overriders = collections.defaultdict(set)
    for k, v in prod.items():
        for o in v['over']:
            overriders[o].add(k)

    def ancestors(k, acc=None):
        acc = set() if acc is None else acc
        for o in funcs.get(k, {}).get('over', []):
            if o not in acc:
                acc.add(o)
                ancestors(o, acc)
        return acc

    def descendants(k, acc=None):
        acc = set() if acc is None else acc
        for o in overriders.get(k, ()):
            if o not in acc:
                acc.add(o)
                descendants(o, acc)
        return acc

    def constructor_template(name):  # `template <class T> Piece (T)`: a function template named as its class
        parts = [p.split('<')[0] for p in name.split('::')]
        return len(parts) > 1 and parts[-1] in (parts[-2], '~' + parts[-2])

    # a class template deriving from its parameter overrides by name: the pattern shows no overridden virtual
    dependent_overrides = {v['name'].rsplit('::', 1)[-1] for v in prod.values() if v.get('override') and not v['over']}

    # List 1: empty defaults of our own virtuals, called, never overridden.
    list1 = []
    for k, v in prod.items():
        if not v['virtual'] or v['pure'] or v['body'] not in ('empty', 'const') or v['kind'] == 'DESTRUCTOR':
            continue
        anc = ancestors(k)
        if any(NOT_PRODUCT.search(a) or a.startswith('/') for a in anc):
            continue  # an override of JUCE's, the SDK's or a test's virtual: list 4 or not a hook
        if anc:
            continue  # an override is the class's answer to its interface, not a default
        if descendants(k) or v['name'].rsplit('::', 1)[-1] in dependent_overrides:
            continue
        callers = set()
        for a in {k} | ancestors(k):
            callers |= {c for c in calls.get(a, ()) if c != k}
        if callers:
            list1.append((v['name'], v['def'], v['body'] + (': ' + v['ret'] if v['ret'] else ''),
                          f'{len(callers)} callers'))

    # List 2: reachability from the roots over calls, address-takes and virtual dispatch.
    reached, work = set(), []

    def reach(k):
        if k not in reached:
            reached.add(k)
            work.append(k)

    callees_of = collections.defaultdict(set)
    for callee, ctxs in calls.items():
        for c in ctxs:
            callees_of[c].add(callee)
    for k, v in funcs.items():
        if k.startswith('/') or NOT_PRODUCT.search(k):
            reach(k)  # outside code is taken as live
        elif v['kind'] in ('CONSTRUCTOR', 'DESTRUCTOR', 'CONVERSION_FUNCTION') or v['name'].rsplit('::', 1)[
                -1].startswith('operator') or v['extc'] or v['name'] == 'main' or constructor_template(v['name']):
            reach(k)
        elif any(a.startswith('/') or NOT_PRODUCT.search(a) or HOST_ROOT.search(a) for a in ancestors(k)):
            reach(k)  # the framework or the host calls it
        elif v['name'].rsplit('::', 1)[-1] in unresolved | IMPLICIT:
            reach(k)  # named in a dependent call of a template, or called by the library's templates
        elif v.get('override') and not v['over']:
            reach(k)  # overrides a virtual of a dependent base
    reach('ROOT')
    while work:
        k = work.pop()
        for c in callees_of.get(k, ()):
            reach(c)
        for d in overriders.get(k, ()):
            reach(d)  # a call of a virtual reaches every override of it
    list2 = []
    for k, v in prod.items():
        if k in reached or not v['def']:
            continue
        if v['virtual'] and v['pure']:
            continue
        how = 'called only from unreached code' if calls.get(k) else 'no call'
        list2.append((v['name'], v['def'], how, elsewhere(v['name'])))

    def table(title, rows):
        print(f'## {title}: {len(rows)}')
        for r in sorted(rows, key=lambda r: (r[1] or '', r[0])):
            print('\t'.join(str(x) for x in r))
        print()

    table('list 1: empty defaults that production code calls and no production class overrides', list1)
    table('list 2: functions defined in production code that nothing in it reaches', list2)
    if opts.members:
        list3 = []
        for k, v in fields.items():
            if NOT_PRODUCT.search(k):
                continue
            acc = access.get(k, set())
            if HOST_ROOT.search(v['at']) or (v.get('ref') and acc) or v.get('guard'):
                continue  # the host reads its interface's structures; a write through a reference is the effect
            if v['name'].rsplit('::', 1)[-1] in unresolved or re.match(r'(boost|std|juce)::', v['name']):
                continue  # read through a dependent name in a template, or the library's own member
            if 'r' not in acc:
                list3.append((v['name'], v['at'], 'written, never read' if acc else 'never used', elsewhere(v['name'])))
        table('list 3: data members never read', list3)
    if opts.host:
        list4 = []
        for k, v in prod.items():
            if v['body'] not in ('empty', 'const') or not v['over'] or descendants(k):
                continue  # a default that a class of ours overrides is not what the host meets
            tops = [a for a in ancestors(k) if HOST_ROOT.search(a)]
            if tops:
                list4.append((v['name'], v['def'], v['body'] + (': ' + v['ret'] if v['ret'] else ''),
                              sorted(tops)[0]))
        table('list 4: host interface overrides whose body is empty or returns a constant', list4)
    print_slot_lists(REPO)


if __name__ == '__main__':
    main()
