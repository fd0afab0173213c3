-- The camp outside the dungeon: with loading and saving allowed (system flags 0 and 1) the camp
-- lists load and save beside its other commands. The scenario runs on beneath the camp; this
-- script waits until the camp has closed and written "Result" (-1 stays when no camp opened).
-- The harbour shows behind the camp's blurred backdrop.
Script("camp_scene", {
  top = function()
    print("camp-scene: top")
    -- The harbour behind the camp, which blurs it.
    _layer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1)
    _trans("BG", "wipe01", 0)
    _SetSystemFlag(0, true)
    _SetSystemFlag(1, true)
    SetVar("Result", -1)
    if _DAT_Camp(1) then
      while GetVar("Result") == -1 do wait() end
    else
      print("camp-scene: no camp opened")
    end
    print("camp-scene: Result", GetVar("Result"))
  end,
})
