-- Called from "dungeon-walk" (or from "start" with the start parameter scene=dungeon): runs
-- the sample dungeon floor by floor. Each floor is made, built, populated and saved
-- automatically by BTL_Initialized; once the battle's main node ends the floor the run moves
-- on. A save loaded on a floor enters "floor" again, which rebuilds the floor from the save.
-- After the dungeon's last floor the run returns to its caller.
local wait_frames = 90

Script("dungeon_run", {
  top = function()
    print("dungeon-run: top")
    -- Skipping the party scene leaves no player: the hero and one valet come along.
    if BTL_GetActivePlayer() == 0 then
      BTL_EnterPlayer(10)
      _BTL_SetActivePlayer(10)
      BTL_AddValet(0x20000100)
      BTL_SetValetActive(0x20000100, true)
    end
    -- A green fig ripens in the bag floor by floor until it becomes a potion.
    _DAT_MakeItem(0x2100001C, 1, 0, 16)
    DAT_AddItem()
    _BTL_InitFloor(620756995, 0, 0, false)
    jump("floor")
  end,
  floor = function()
    local restored = false
    if BTL_HasRestore() then
      restored = BTL_RestoreData()
      print("dungeon-run: restored floor", DAT_GetSigned(7), restored)
    end
    if not restored then
      _BTL_Initialize(true)
      _BTL_LoadStratum(false)
      _BTL_SetPlayer(-2147483648, -2147483648, -1)
      _BTL_AddInitialEnemy(0, -2147483648)
      -- The last floor's master stands somewhere on it, as a boss (flag 1).
      if DAT_GetSigned(7) == 14 then _BTL_AddAnyUnit(107, -2147483648, -2147483648, 4, -2147483648, 1, 0, 0) end
      BTL_AddInitialStop()
      BTL_AddInitialTrap_(false)
      BTL_AddInitialItem()
      BTL_OnInitializedFloor()
      print("dungeon-run: made floor", DAT_GetSigned(7), "player at", BTL_GetPlayerX(), BTL_GetPlayerZ())
    end
    BTL_Initialized()
    BTL_FinishAsSoonAsPossible()
    _BTL_Run()
    -- The script stands still while the floor plays; it goes on once the main node has ended
    -- the floor and lets the floor's last frames play. A floor nobody played (no player input
    -- yet) ends without a result of its own, and the run stores one itself.
    call("floor-show", "top")
    for _ = 1, wait_frames do wait() end
    if BTL_GetLatestResult() == 0 then BTL_SetLatestResult(1) end
    _BTL_Release()
    local serial = DAT_GetSigned(7)
    local dungeon = _BTL_GetStageID(serial)
    if _BTL_NextFloor(false, false, false, false) and _BTL_GetStageID(DAT_GetSigned(7)) == dungeon then
      print("dungeon-run: next floor", DAT_GetSigned(7))
      jump("floor")
    end
    print("dungeon-run: done after floor", serial)
  end,
})
