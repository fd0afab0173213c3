-- The camp outside the dungeon: with loading and saving allowed (system flags 0 and 1) the camp
-- lists load and save beside its other commands, which open the slot menus. The scenario runs on beneath the camp; this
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
    -- The camp's save ("Result" 1) and load (2) open the slot menus and the camp again after
    -- them; anything else ends the scene.
    while true do
      SetVar("Result", -1)
      if not _DAT_Camp(1) then
        print("camp-scene: no camp opened")
        print("camp-scene: Result", GetVar("Result"))
        break
      end
      while GetVar("Result") == -1 do wait() end
      local result = GetVar("Result")
      print("camp-scene: Result", result)
      if result == 1 then
        print("camp-scene: save menu", _SaveMenu(false))
      elseif result == 2 then
        print("camp-scene: load menu", _LoadMenu())
      else
        break
      end
      -- The script stands still while the menu is open.
      wait()
    end
  end,
})
