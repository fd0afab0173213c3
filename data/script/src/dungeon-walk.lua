-- Called from "start" after its pages: walks the sample dungeon's floor table, one page per
-- floor with its name and number, then runs the dungeons ("dungeon-run"): the first dungeon's
-- hand-made floors, then the sample dungeon.
Script("dungeon_walk", {
  top = function()
    print("dungeon-walk: top")
    local dungeon = _BTL_InitFloor(620756995, 0, 0, false)
    local page = 10
    repeat
      local serial = DAT_GetSigned(7)
      _name("") -- narration: whoever spoke last stays silent
      _text(_BTL_GetFloorNameEx(serial) .. "に着いた。")
      _text("ここは" .. _BTL_GetFloorNo(serial) .. "番目の階だ。")
      _page(page, 0, true)
      page = page + 1
      wait()
    until not _BTL_NextFloor(false, false, false, false) or _BTL_GetStageID(DAT_GetSigned(7)) ~= dungeon
    call("dungeon-run", "first")
  end,
})
