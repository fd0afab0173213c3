-- Called from "dungeon-walk" (or from "start" with the start parameter scene=dungeon): runs
-- the sample dungeon floor by floor. Each floor is made, built, populated and saved
-- automatically by BTL_Initialized; once the battle's main node ends the floor the run moves
-- on. A save loaded on a floor enters "floor" again, which rebuilds the floor from the save.
-- After the dungeon's last floor the run returns to its caller. "first" plays the first
-- dungeon's hand-made floors before the sample dungeon.
local wait_frames = 90

-- The first dungeon (0x25000009), which the start parameter scene=dungeon plays before the
-- sample dungeon: open floors laid out by hand, in script cells (x from the west, z from the
-- north, 0 the first inner cell).
local first_dungeon = 620757001
local sample_dungeon = 620756995
local unset = -2147483648
local practice_floor, monster_floor, boss_floor, win_floor = 5, 6, 7, 8
-- The training ground (0x2500000A), one floor that the harbour sends the player to after the
-- shop.
local training_ground, training_floor = 620757002, 40
local wooden_sword = 0x210000A2
local next_floor_exit = -2147483647 -- 0x80000001
local herb = 0x02000001
local appraisal_scroll = 0x02000047
local appraisal_tool = 0x21000090
local push_staff, sealing_charm = 0x020000A0, 0x020000A1

local function placed(ok, id, x, z)
  if not ok then print("dungeon-run: error: cannot place", id, "at", x, z) end
end

-- `known` false leaves the item's name hidden until it is appraised.
local function place_item(id, x, z, known)
  local flags = 16
  if known == false then flags = 0 end
  placed(_DAT_MakeItem(id, 1, 0, flags) and _BTL_AddSelectItem(x, z), id, x, z)
end

local function place_object(id, x, z, dir, value, flags)
  placed(_BTL_AddAnyUnit(id, x, z, dir, value, flags, 0, 0) ~= 0, id, x, z)
end

-- `count` of the item into the bag, on the shortcut `slot` (0 the key 1) of the first bank.
local function give_on_shortcut(id, count, slot)
  _DAT_MakeItem(id, count, 0, 16)
  DAT_AddItem()
  if not _BTL_SetShortcut(10, slot, id, 0) then print("dungeon-run: error: no shortcut for", id) end
end

-- What each floor of the first dungeon holds besides the player and the valets behind it.
local first_floors = {
  -- A row of four items just ahead of the player (the last a ring whose name is hidden), a weak
  -- rat two cells off and another behind the player (the floor is won once no enemy is left), a
  -- pickpocket coming for the bag, a warp trap at the end of the row, the stairs beyond it and
  -- a pit in the far corner. Past the stairs the row goes on: an old sword whose name is hidden,
  -- then a harmless trap to stand on with a half-buried copper coin on it, which no list of
  -- what lies underfoot names.
  [practice_floor] = function()
    _BTL_SetPlayer(1, 2, 2)
    place_item(0x21000001, 2, 2)
    place_item(0x21000047, 3, 2)
    place_item(0x21000009, 4, 2)
    place_item(0x21000005, 5, 2, false)
    place_object(191, 3, 0, 4, unset, 0)
    place_object(191, 0, 4, 2, unset, 0)
    place_object(470, 5, 4, 6, unset, 0)
    place_object(2048, 6, 2, 0, unset, 0)
    place_object(2046, 7, 2, 0, next_floor_exit, 0)
    place_object(2047, 8, 4, 0, next_floor_exit, 0)
    place_item(0x21000008, 8, 2, false)
    place_object(2001, 9, 2, 0, unset, 0)
    place_item(0x21000096, 9, 2)
  end,
  -- The monster floor, laid out by hand: three horned ones standing in a row east of the
  -- player for the push staff (the key 3) to pile up, a splitter south of it for the sealing
  -- charm (the key 4) and another behind that one to strike apart, a pickpocket coming from the
  -- east, and the stairs.
  [monster_floor] = function()
    _BTL_SetPlayer(1, 1, 2)
    give_on_shortcut(push_staff, 1, 2)
    give_on_shortcut(sealing_charm, 1, 3)
    place_object(486, 2, 1, 6, unset, 0)
    place_object(487, 3, 1, 6, unset, 0)
    place_object(484, 5, 1, 6, unset, 0)
    place_object(480, 1, 3, 0, unset, 0)
    place_object(480, 1, 4, 0, unset, 0)
    place_object(492, 1, 2, 0, unset, 0)
    place_object(2046, 3, 6, 0, next_floor_exit, 0)
  end,
  -- The boss (flag 1) faces the player across the room; it speaks when the floor begins, calls
  -- rats to its side and lays traps around itself. Once it falls its rats leave with it.
  [boss_floor] = function()
    _BTL_SetPlayer(1, 4, 2)
    place_object(190, 6, 4, 6, unset, 1)
    place_object(2046, 9, 7, 0, next_floor_exit, 0)
  end,
  -- Nobody else: the reserved win ends the floor.
  [win_floor] = function()
    _BTL_SetPlayer(1, 2, 2)
  end,
  -- The training ground: the frog master (a boss) stands before the player and answers a
  -- counter-attack of the wooden sword with its counter skill; an onlooker rat heals itself
  -- whenever the sword strikes, and the shield turtle blocks every blow and knocks the sword away
  -- behind the player. It cannot be beaten: the stairs end the floor.
  [training_floor] = function()
    _BTL_SetPlayer(1, 2, 2)
    place_object(193, 2, 2, 6, unset, 1)
    place_object(194, 4, 0, 6, unset, 0)
    place_object(195, 6, 4, 6, unset, 0)
    place_object(2046, 8, 2, 0, next_floor_exit, 0)
  end,
}

-- The main node sends this once a reserved win finds no enemy left.
function win_event()
  print("dungeon-run: win_event", DAT_GetSigned(7))
end

-- The pop-up of a capture names the kind that joined.
function capture()
  print("dungeon-run: capture", GetVar("BtlArg0"))
end

-- A unit fell to the party: "kill" names its kind (BtlParam) and whether the kill counts
-- (BtlResult); "seize" whether it was taken. The lines keep out of the walk's narration.
function kill()
  print("dungeon-run kill:", GetVar("BtlParam"), GetVar("BtlResult"))
end

function seize()
  print("dungeon-run seize:", GetVar("BtlParam"), GetVar("BtlResult"))
end

-- Skipping the party scene leaves no player: the hero and one valet come along.
local function enter_party()
  if BTL_GetActivePlayer() == 0 then
    BTL_EnterPlayer(10)
    _BTL_SetActivePlayer(10)
    BTL_AddValet(0x20000100)
    BTL_SetValetActive(0x20000100, true)
  end
end

Script("dungeon_run", {
  -- The first dungeon, then the sample dungeon from "top".
  first = function()
    print("dungeon-run: first")
    enter_party()
    -- Two herbs in the bag on the first shortcut (the key 1), an appraisal scroll on the second
    -- (the key 2).
    _DAT_MakeItem(herb, 2, 0, 16)
    DAT_AddItem()
    _DAT_MakeItem(appraisal_scroll, 1, 0, 16)
    DAT_AddItem()
    -- The appraisal tool names one item of the bag's choosing (the old sword past the stairs).
    _DAT_MakeItem(appraisal_tool, 1, 0, 16)
    DAT_AddItem()
    if not _BTL_SetShortcut(10, 0, herb, 0) then print("dungeon-run: error: no shortcut for the herb") end
    if not _BTL_SetShortcut(10, 1, appraisal_scroll, 0) then
      print("dungeon-run: error: no shortcut for the appraisal scroll")
    end
    _BTL_InitFloor(first_dungeon, 0, 0, false)
    jump("floor")
  end,
  -- The training ground, with the wooden sword worn.
  training = function()
    print("dungeon-run: training")
    enter_party()
    _DAT_MakeItem(wooden_sword, 1, 1, 16)
    DAT_AddItem()
    if DAT_CanEquip(10) == 0 then DAT_Equip(10) else print("dungeon-run: error: the wooden sword is not worn") end
    _BTL_InitFloor(training_ground, 0, 0, false)
    jump("floor")
  end,
  top = function()
    print("dungeon-run: top")
    enter_party()
    -- A green fig ripens in the bag floor by floor until it becomes a potion.
    _DAT_MakeItem(0x2100001C, 1, 0, 16)
    DAT_AddItem()
    _BTL_InitFloor(sample_dungeon, 0, 0, false)
    jump("floor")
  end,
  floor = function()
    local restored = false
    if BTL_HasRestore() then
      restored = BTL_RestoreData()
      print("dungeon-run: restored floor", DAT_GetSigned(7), restored)
      -- The run goes on from a load, with no caller to return to.
      if restored then resumed_run = true end
    end
    -- The practice floor keeps no save of its own: its camp offers a suspend instead (system
    -- flag 1, saving).
    _SetSystemFlag(1, DAT_GetSigned(7) ~= practice_floor)
    if not restored then
      _BTL_Initialize(false)
      _BTL_LoadStratum(false)
      local place = first_floors[DAT_GetSigned(7)]
      if place then
        place()
      else
        _BTL_SetPlayer(unset, unset, -1)
        _BTL_AddInitialEnemy(0, unset)
        -- The last floor's master stands somewhere on it, as a boss (flag 1).
        if DAT_GetSigned(7) == 14 then _BTL_AddAnyUnit(107, unset, unset, 4, unset, 1, 0, 0) end
        BTL_AddInitialStop()
        BTL_AddInitialTrap_(false)
        BTL_AddInitialItem()
      end
      BTL_OnInitializedFloor()
      print("dungeon-run: made floor", DAT_GetSigned(7), "player at", BTL_GetPlayerX(), BTL_GetPlayerZ())
    end
    BTL_Initialized()
    -- The hand-made floors are won by felling their enemies, and finishing at once ends a won
    -- floor after a short wait (a defeat there ends it at once too). On the sample dungeon's
    -- floors a fallen party is told so, and either answer ends the floor.
    if _BTL_GetStageID(DAT_GetSigned(7)) ~= sample_dungeon then BTL_FinishAsSoonAsPossible() end
    if DAT_GetSigned(7) == win_floor then _BTL_ReserveWinEvent() end
    _BTL_Run()
    -- The script stands still while the floor plays; it goes on once the main node has ended
    -- the floor and lets the floor's last frames play. A floor nobody played (no player input
    -- yet) ends without a result of its own, and the run stores one itself.
    -- The sample dungeon's floors end by their stairs; the hand-made floors are won by felling
    -- their enemies.
    reserve_win = _BTL_GetStageID(DAT_GetSigned(7)) ~= sample_dungeon
    call("floor-show", "top")
    for _ = 1, wait_frames do wait() end
    -- Only a player who took the stairs (result 4) meets the monster floor: its notice waits
    -- for a key, which a floor nobody plays never gets.
    local left = BTL_GetLatestResult() == 4
    -- A fallen party (result 3) goes no deeper: the run ends with the floor.
    local fallen = BTL_GetLatestResult() == 3
    if BTL_GetLatestResult() == 0 then BTL_SetLatestResult(1) end
    _BTL_Release()
    local serial = DAT_GetSigned(7)
    local dungeon = _BTL_GetStageID(serial)
    if fallen then print("dungeon-run: the party fell on floor", serial) end
    local more = not fallen and _BTL_NextFloor(false, false, false, false)
    if more and not left and dungeon == first_dungeon and DAT_GetSigned(7) == monster_floor then
      more = _BTL_NextFloor(false, false, false, false)
    end
    if more and _BTL_GetStageID(DAT_GetSigned(7)) == dungeon then
      print("dungeon-run: next floor", DAT_GetSigned(7))
      jump("floor")
    end
    print("dungeon-run: done after floor", serial)
    if dungeon == first_dungeon and not fallen then jump("top") end
    -- A run resumed from a suspend has lost the tour that called it: the tour goes on at its
    -- camp, as it would have once the run returned.
    if resumed_run then
      resumed_run = nil
      exec("system-tour", "camp")
    end
  end,
})
