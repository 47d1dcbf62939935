ardour {
	["type"]    = "dsp",
	name        = "Veloran Test Phrase",
	category    = "Utility",
	license     = "MIT",
	author      = "Veloran",
	description = [[Plays the same short phrase of notes from the transport's position in every run, so that two exports of a session hear the same notes.]]
}

-- start and length in seconds, pitch, velocity
local phrase = {
	{ 0.10, 0.60, 60, 100 },
	{ 0.80, 0.50, 64, 90 },
	{ 1.40, 0.80, 67, 110 },
	{ 2.30, 1.20, 72, 80 },
	{ 2.30, 1.20, 48, 96 },
}

local rate = 48000

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_init (sample_rate)
	rate = sample_rate
end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then
		return
	end
	local from = Session:transport_sample ()
	local events = {}
	local function add (at, status, pitch, velocity)
		if at >= from and at < from + n_samples then
			events[#events + 1] = { time = at - from + 1, data = { status, pitch, velocity } }
		end
	end
	for _, note in ipairs (phrase) do
		add (math.floor (note[1] * rate), 0x90, note[3], note[4])
		add (math.floor ((note[1] + note[2]) * rate), 0x80, note[3], 0)
	end
	table.sort (events, function (a, b) return a.time < b.time end)
	for i, event in ipairs (events) do
		midiout[i] = event
	end
end
