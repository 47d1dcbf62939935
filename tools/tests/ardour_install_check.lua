-- Ardour 7 without its window (ardour7-lua, the dummy audio backend): the
-- installed instrument is in Ardour's plug-in list and goes onto a new MIDI
-- track as its instrument. Run by install_test.sh after Ardour's VST 3
-- scanner has indexed the installed bundle.
--
--   SESSION=<new folder> ardour7-lua ardour_install_check.lua

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "Ardour has no dummy backend")
AudioEngine:start (false)
assert (create_session (os.getenv ("SESSION"), "install_check", 48000), "no session")

local found = nil
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
  if info.name == "Corvane DORER" and info.type == ARDOUR.PluginType.VST3 then
    found = info
  end
end
assert (found, "Corvane DORER is not in Ardour's plug-in list")
print ("listed", found.name, found.creator, found.category, found.path)

local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
  ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, found, nil, nil, 1, "Brass",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local placed = 0
for track in tracks:iter () do
  local processor = track:nth_plugin (0)
  assert (not processor:isnil (), "the track has no instrument")
  local plugin = processor:to_insert ():plugin (0)
  assert (plugin:get_info ().creator == "Veloran", "the track's instrument is not the installed one")
  assert (plugin:parameter_count () > 0, "the instrument shows no parameters")
  print ("on track", track:name (), processor:name (), plugin:parameter_count (), "parameters")
  placed = placed + 1
end
assert (placed == 1, "no MIDI track was made")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("ARDOUR CHECK PASSED")
