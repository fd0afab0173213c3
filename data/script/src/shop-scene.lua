-- The harbour's counters, one after the other: the shop of the two "btShop" groups (buying
-- and selling, and the storage expansion while it is below its second level), the exchange
-- shop of the two "btExchange" groups (paid in youkon, "TMP_KOTODAMA"), the refinery, the
-- storage, the delivery counter and the barn (its youkon and youriki lists of the party's
-- valets). Each opens its own command list over the harbour. The
-- shops and the refinery write "Result" when they close, so the script waits for it (-1 stays
-- when none opened); the storage, the delivery counter and the barn report nothing, and their
-- page waits beneath them until they have closed. A page after each counter shows its "Result".
Script("shop_scene", {
  top = function()
    print("shop-scene: top")
    SetVar("TMP_KOTODAMA", 12)
    local counters = {
      { "shop", "お店", 2, { 1, 2, -2 }, true },
      { "exchange", "交換所", 6, { 1, 2 }, true },
      { "refinery", "鍛冶屋", 3, nil, true },
      { "storage", "倉庫", 4, nil, false },
      { "delivery", "配達所", 5, nil, false },
      { "barn", "牧場", 7, nil, false },
    }
    for n, counter in ipairs(counters) do
      local name, label, kind, goods, reports = counter[1], counter[2], counter[3], counter[4], counter[5]
      SetVar("Result", -1)
      if name == "barn" then
        -- The build-up valet joins for the barn, with youriki enough for its two ranks.
        BTL_AddValet(0x20000180)
        BTL_SetValetYouriki(0x20000180, 30)
      end
      if _DAT_Camp(kind, goods) then
        if reports then
          while GetVar("Result") == -1 do wait() end
        end
      else
        print("shop-scene: no " .. name .. " opened")
      end
      _name("")
      _text(label .. "を後にしました。")
      _page(50 + n, 0, true)
      wait()
      print("shop-scene: " .. name .. " Result", GetVar("Result"))
      if name == "barn" then
        -- What the barn changed: each valet's youkon values 1 to 3 and the pool.
        for _, valet in ipairs({0x20000100, 536871181}) do
          print("shop-scene: barn youkon", valet, _BTL_GetValetYoukon(valet, 1), _BTL_GetValetYoukon(valet, 2),
                _BTL_GetValetYoukon(valet, 3))
        end
        print("shop-scene: barn pool", BTL_GetYoukon())
        print("shop-scene: barn youriki rank", BTL_GetValetYourikiRank(0x20000180))
      end
    end
  end,
})
