-- The global script: run once in every new Lua state, before any scenario script.
-- "reload" runs for every new state, "init" once per program run, and "initialized"
-- whenever the script engine is set up for a new game, a load or a reset.

function reload()
  print("_global: reload")
  -- Counted by the system tour, kept across plays by the global game data (a host without
  -- the save functions has no such variables).
  if _AddMemoryVerName then _AddMemoryVerName("TourRuns") end
end

function init()
  print("_global: init")
end

function initialized(reset)
  print("_global: initialized", reset)
end

-- After a load has put the saved variables back and entered the saved label.
function load_init()
  print("_global: load_init")
end

-- The system menu's moments: saving, loading, back to the title and quitting. A hook may voice
-- its moment in place of the plain system sound: true, or no answer at all, says it did. Each
-- one says its name in the log.
local function voiced(name, voice)
  return function()
    print("system_voice: " .. name)
    if voice then _playvoice(voice, false) end
    return true
  end
end
system_voice = {
  pre_save = voiced("pre_save"),
  pre_save_no_ask = voiced("pre_save_no_ask"),
  post_save = voiced("post_save", "v01_02"),
  pre_load = function() print("system_voice: pre_load") end,
  pre_load_no_ask = voiced("pre_load_no_ask"),
  post_load = voiced("post_load"),
  pre_restart = voiced("pre_restart"),
  -- Broken on purpose: the error goes to the log and the plain sound plays.
  post_restart = function()
    print("system_voice: post_restart")
    error("the title bell is cracked")
  end,
  pre_quit = function()
    print("system_voice: pre_quit")
    return false
  end,
  post_quit = voiced("post_quit", "v02_02"),
}

-- The storage's base capacity, maximum capacity and expansion step.
function DAT_GetStorageSettings()
  return 100, 400, 50
end

-- Label runtime. A scenario file declares its labels with
--   Script("id", { label = function() ... end, ... })
-- where id is the file name in identifier form. Each label runs as a coroutine that the
-- file's loop function resumes once per step: wait() stays for the frame, call, exec,
-- jump and return hand a code, a script and a label back to the host. A label that ends
-- returns to the caller.

function wait() coroutine.yield(nil) end
function call(script, label) coroutine.yield("c", script, label) end
function exec(script, label) coroutine.yield("e", script, label) end
function jump(label) coroutine.yield("j", "", label) end
function back() coroutine.yield("r", nil, nil) end

function Script(id, labels)
  local running, at, calling = nil, nil, false

  _G["_" .. id .. "_exist_"] = function(label)
    return labels[label] ~= nil
  end

  _G["_" .. id .. "_jump_"] = function(label)
    print(id .. ": entered at " .. label)
    -- A caller comes back through its jump with the label it had: it goes on where it called.
    if calling and label == at and running then
      calling = false
      return
    end
    at, calling = label, false
    running = labels[label] and coroutine.create(labels[label]) or nil
  end

  _G["_" .. id .. "_loop_"] = function(label)
    if not running then return "r", nil, nil end
    local ok, code, script, target = coroutine_resume(running)
    if not ok then error(code, 0) end
    if coroutine.status(running) == "dead" then
      running = nil
      return "r", nil, nil
    end
    calling = code == "c"
    return code, script, target
  end
end

-- The stage rank of a dungeon, asked once by every battle that needs it.
function BTL_GetStageRank(stage)
  return 1
end

-- How many kotodama of the kind (a multiple of 10) are open: 0 or 1. The battle asks it
-- when it awards a kotodama.
function BTL_GetOpenedKotodama(kind)
  if kind == 100 then return 1 end
  return 0
end
