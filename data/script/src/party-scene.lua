-- Called from "start" before the dungeon: the party gets ready. Players 10, 20 and 30 are
-- registered, two valets join and are made active, items are made, given, equipped and
-- stored, and youkon is set; the pages list names, counts and levels.
Script("party_scene", {
  top = function()
    print("party-scene: top")
    for _, id in ipairs({10, 20, 30}) do BTL_EnterPlayer(id) end
    _BTL_SetActivePlayer(10)
    local valets = {0x20000100, 536871181}
    for _, valet in ipairs(valets) do
      BTL_AddValet(valet)
      BTL_SetValetActive(valet, true)
    end
    BTL_SetYoukon(60)
    BTL_SetValetYoukon(valets[1], 1, 12)
    BTL_SetValetYoukon(valets[2], 2, 8)

    -- Flags 16 show the name; a level goes with equipment, a count with other items.
    local bag = {
      {0x21000001, 3, 0},  -- potions
      {0x21000002, 1, 0},  -- charm
      {0x21000003, 1, 2},  -- sword +2, worn by the player
      {0x21000004, 1, 1},  -- armour +1, worn by the player
      {0x21000009, 2, 0},  -- cave moss, dungeon only
    }
    for _, entry in ipairs(bag) do
      _DAT_MakeItem(entry[1], entry[2], entry[3], 16)
      DAT_AddItem()
      if entry[3] > 0 and DAT_CanEquip(10) == 0 then DAT_Equip(10) end
    end
    _DAT_MakeItem(0x21000005, 1, 0, 16)
    DAT_AddStorage()

    _name("ミナ")
    _text("Party: " .. DAT_ToName(10) .. " Lv" .. BTL_GetPlayerLevel() .. ", " .. DAT_ToName(20) .. ", " .. DAT_ToName(30))
    for _, valet in ipairs(valets) do
      _text(string.format("%s Lv%d youkon %d", DAT_ToName(valet), BTL_GetValetLevel(valet), _BTL_GetValetYoukon(valet, 4)))
    end
    _text("Youkon pool " .. BTL_GetYoukon())
    _page(20, 0, true)
    wait()

    _name("ミナ")
    for n = 1, _DAT_GetItemCount(3) do
      DAT_SelectItem(n)
      local worn = DAT_GetSelectItemOwner() ~= 0 and " (worn)" or ""
      _text(_DAT_GetSelectItemLongName() .. " x" .. DAT_GetSelectItemStack() .. worn)
    end
    DAT_SelectStorage(1)
    _text("Storage: " .. _DAT_GetSelectItemLongName() .. ", " .. DAT_GetStorageCount() .. " item(s)")
    DAT_UnselectItem()
    _page(21, 0, true)
    wait()
  end,
})
