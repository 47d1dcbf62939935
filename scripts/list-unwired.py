#!/usr/bin/python3
"""Lists the calls that reach nothing in the product's code, read from clang's AST over compile_commands.json.

  list 1: virtual functions whose body is empty or returns a constant, that production code calls and that no
          production class overrides (every such call lands on the empty default);
  list 2: functions defined in production code that nothing in it reaches (not called, not taken by address, not an
          override of a reached virtual); "called only from unreached code" rows go once their callers go;
  list 3 (--members): data members never read (written only, or never used at all; not the structures of a host
          interface, which the host reads, nor a reference member written through, nor a guard whose destructor
          does the work);
  list 4 (--host): overrides of a host interface (VST 3, VST 2, the wrapper's) whose body is empty or returns a constant.

Production code is every source of the repository but tests, fuzzers, benchmarks, test helpers, the developer tools
under tools/ and the AAX host driver, and the sources the build writes for the product's libraries. Constructors,
destructors and operators are left out of list 2: the compiler calls them where the AST shows no call. What the
SDKs' interfaces, the VST 3 interface the SDK package lacks and the standalone application's interface declare is
called from outside: their overrides are roots. The last column says when a test or a tool names the function. Needs
python3-clang-14 (scripts/install-deps.sh) and a configured build tree (its PCHs are used when they are built).

usage: scripts/list-unwired.py [--build DIR] [-j N] [--members] [--host] [--dump FILE | --load FILE]
"""
import argparse
import collections
import json
import multiprocessing
import os
import re
import shlex
import subprocess
import sys

import clang.cindex as ci

sys.setrecursionlimit(20000)

K = ci.CursorKind
REPO = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
NOT_PRODUCT = re.compile(r'(^|/)(tests?|fuzz|bench|testing)(/|$)|_tests?\.|Test|^tools/|^vantrel/driver/|^build')
# interfaces an outside program calls: the SDKs', the VST 3 one the SDK package lacks, the standalone application's
HOST_ROOT = re.compile(r'/VST3_SDK/|^wrapperlib/src/VST2/|^vantrel/src/aax/|^wrapperlib/src/VST3/PluginCompatibility\.h:'
                       r'|^juceveloranlib/src/Midi/StandaloneHost\.h:')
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
ASSIGN_OPS = {'=', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^=', '<<=', '>>='}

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
    opts = ap.parse_args()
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


if __name__ == '__main__':
    main()
