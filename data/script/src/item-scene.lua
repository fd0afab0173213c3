-- Called from "start" after "valets": makes a potion and a sword, puts both into the bag and
-- shows on one page the long name of each bag entry as the scripts select it, with its count.
Script("item_scene", {
  top = function()
    print("item-scene: top")
    local potion, sword = 0x21000001, 0x21000003
    _DAT_MakeItem(potion, 3, 0, 0)
    DAT_AddItem()
    _DAT_MakeItem(sword, 1, 2, 0)
    DAT_AddItem()
    _name("ミナ")
    _text("「これを袋に入れておいたよ」")
    for i = 1, 2 do
      DAT_SelectItem(i)
      local stack = DAT_GetSelectItemStack()
      -- The long name starts with the item menus' icon code, which a page prints as it stands.
      _text(_remove_no_print_char(_DAT_GetSelectItemLongName(), false) .. (stack > 1 and (" ×" .. stack) or ""))
    end
    _page(5, 0, true)
    wait()
  end,
})
