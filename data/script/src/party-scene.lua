-- Called from "start" before the dungeon: the party gets ready. Players 10, 20 and 30 are
-- registered, two valets join and are made active, items are made, given, equipped, stored
-- and sent to the delivery counter, money and youkon are set; the pages list the party, then
-- the bag and the storage.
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
    -- Money for the harbour's shop, and two parcels waiting at its delivery counter.
    DAT_SetSigned(3, 800)
    _DAT_MakeItem(0x21000081, 3, 0, 16)
    DAT_AddDelivery()
    _DAT_MakeItem(0x21000084, 1, 0, 16)
    DAT_AddDelivery()

    -- The window holds three lines: the lists go out three lines to a page.
    local function pages(first, lines)
      for i = 1, #lines, 3 do
        _name("")
        for n = i, math.min(i + 2, #lines) do _text(lines[n]) end
        _page(first + math.floor((i - 1) / 3), 0, true)
        wait()
      end
    end

    pages(20, {
      string.format("リーダーは%s（レベル%d）。", DAT_ToName(10), BTL_GetPlayerLevel()),
      DAT_ToName(20) .. "と" .. DAT_ToName(30) .. "も一緒に行きます。",
    })
    local valet_lines = {}
    for _, valet in ipairs(valets) do
      table.insert(valet_lines, string.format("%sはレベル%d、妖魂は%d。", DAT_ToName(valet),
                                              BTL_GetValetLevel(valet), _BTL_GetValetYoukon(valet, 4)))
    end
    table.insert(valet_lines, "蓄えの妖魂は" .. BTL_GetYoukon() .. "です。")
    pages(21, valet_lines)

    -- Each bag entry by its long name: a count for a stack, the wearer for a worn piece. The
    -- long name's icon code and colour are the item menus' markup; a page would print the code.
    local function long_name() return _remove_no_print_char(_DAT_GetSelectItemLongName(), false) end
    local items = {}
    for n = 1, _DAT_GetItemCount(3) do
      DAT_SelectItem(n)
      local line = long_name()
      if DAT_GetSelectItemStack() > 1 then line = line .. " ×" .. DAT_GetSelectItemStack() end
      local owner = DAT_GetSelectItemOwner()
      if owner ~= 0 then line = line .. "（" .. DAT_ToName(owner) .. "が装備中）" end
      table.insert(items, line)
    end
    DAT_SelectStorage(1)
    table.insert(items, string.format("倉庫には%s（全%d点）。", long_name(), DAT_GetStorageCount()))
    DAT_UnselectItem()
    pages(22, items)

    -- Packed last, after the pages: an appraisal tool for the old sword of the first dungeon.
    _DAT_MakeItem(0x21000090, 1, 0, 16)
    DAT_AddItem()
  end,
})
