-- The harbour's shop: a shop of the two "btShop" groups opens its own command list (buying,
-- selling, the bag, switching and leaving) over the harbour. This script waits until the shop
-- has closed and written "Result" (-1 stays when no shop opened).
Script("shop_scene", {
  top = function()
    print("shop-scene: top")
    SetVar("Result", -1)
    if _DAT_Camp(2, { 1, 2 }) then
      while GetVar("Result") == -1 do wait() end
    else
      print("shop-scene: no shop opened")
    end
    print("shop-scene: Result", GetVar("Result"))
  end,
})
