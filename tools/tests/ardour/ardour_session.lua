-- Run by ardour7-lua for the session test (ardour_session_test.sh). With
-- VELORAN_MODE "create": a session with the instrument on a MIDI track behind
-- the test phrase, a few of its parameters edited as a user does; with
-- "load": the session opened again in a fresh process. Either way every
-- automatable parameter is written to VELORAN_PARAMS, the phrase is exported
-- to VELORAN_EXPORT_NAME.wav in VELORAN_EXPORT_DIR and the session is saved.
-- With "make": the session with the instrument is made and saved, nothing
-- else (for Ardour's GUI to open, ardour_gui.sh).

local mode = os.getenv ("VELORAN_MODE")
local folder = os.getenv ("VELORAN_SESSION_DIR")
local name = os.getenv ("VELORAN_SESSION_NAME") or "reload"
local instrument = os.getenv ("VELORAN_INSTRUMENT") or "Corvane DORER"
local plugin_type = ARDOUR.PluginType[os.getenv ("VELORAN_PLUGIN_TYPE") or "VST3"]
local uri = os.getenv ("VELORAN_PLUGIN_URI") or instrument

local function fail (text)
	print ("FAIL: " .. text)
	os.exit (1)
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then fail ("no dummy backend") end

local session
if mode == "create" or mode == "make" then
	session = create_session (folder, name, 48000)
else
	session = load_session (folder, name)
end
if not session then fail ("the session did not " .. mode) end

local route
if mode == "create" or mode == "make" then
	local info = ARDOUR.LuaAPI.new_plugin_info (uri, plugin_type)
	if info:isnil () then fail ("Ardour does not know the plug-in " .. instrument) end
	local tracks = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Dorer",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	if tracks:empty () then fail ("no MIDI track") end
	route = tracks:front ()
	local phrase = ARDOUR.LuaAPI.new_luaproc (session, "Veloran Test Phrase")
	if phrase:isnil () then fail ("no test phrase processor") end
	route:add_processor_by_index (phrase, 0, nil, true)
else
	route = session:route_by_name ("Dorer")
	if route:isnil () then fail ("the track is not in the session") end
end

local insert
for i = 0, 8 do
	local processor = route:nth_plugin (i)
	if processor:isnil () then break end
	local candidate = processor:to_insert ()
	if not candidate:isnil () and candidate:plugin (0):name () == instrument then
		insert = candidate
	end
end
if not insert then fail ("the instrument is not on the track") end
local plugin = insert:plugin (0)

if mode == "make" then
	session:save_state ("", false, false, false, false, false)
	close_session ()
	print ("done: " .. mode)
	os.exit (0)
end

-- Automatable parameters by index, label and value as the host holds them.
local function parameters ()
	local list = {}
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
			local value, ok = ARDOUR.LuaAPI.get_plugin_insert_param (insert, i, false)
			list[#list + 1] = { index = i, label = plugin:parameter_label (i), value = value }
		end
	end
	return list
end

-- Lets the engine run so that the plug-in plays what it was given.
local function settle ()
	for _ = 1, 20 do
		ARDOUR.LuaAPI.usleep (20000)
	end
end

settle ()
if mode == "create" then
	-- "name=value,name=value": a parameter of each name set as a user does.
	local edits = {}
	local wanted = 0
	for label, value in string.gmatch (os.getenv ("VELORAN_EDITS") or "", "([^=,]+)=([^,]+)") do
		edits[label] = tonumber (value)
		wanted = wanted + 1
	end
	local done = 0
	for _, p in ipairs (parameters ()) do
		local value = edits[p.label]
		if value then
			ARDOUR.LuaAPI.set_plugin_insert_param (insert, p.index, value)
			edits[p.label] = nil
			done = done + 1
		end
	end
	if done ~= wanted then fail ("only " .. done .. " of the " .. wanted .. " parameters to edit were found") end
	settle ()
	-- Ardour hands an edit to the plug-in's controller only when it reads the
	-- parameter back, which its GUI does on a timer: read them all once, as
	-- the GUI would, so that what the edits move elsewhere is read below.
	parameters ()
	settle ()
end

local out = io.open (os.getenv ("VELORAN_PARAMS"), "w")
for _, p in ipairs (parameters ()) do
	out:write (string.format ("%d\t%s\t%.6f\n", p.index, p.label, p.value))
end
out:close ()

local export = session:simple_export ()
export:set_folder (os.getenv ("VELORAN_EXPORT_DIR"))
export:set_name (os.getenv ("VELORAN_EXPORT_NAME"))
export:set_range (0, 4 * 48000)
if not export:set_preset (os.getenv ("VELORAN_EXPORT_PRESET")) then fail ("no export preset") end
if not export:run_export () then fail ("the export failed") end

session:save_state ("", false, false, false, false, false)
close_session ()
print ("done: " .. mode)
