-- Called from "start" after its pages: takes the sample valet into the party twice and
-- shows on a page what each call answered (the second call finds it already owned).
Script("valets", {
  top = function()
    print("valets: top")
    local valet = 0x20000100
    local id, added = BTL_AddValet(valet)
    local again_id, again = BTL_AddValet(valet)
    print(string.format("valets: added %d %s, again %d %s", id, tostring(added), again_id, tostring(again)))
    local name = DAT_ToName(valet)
    _name("ミナ")
    _text(added and ("「" .. name .. "が仲間になったよ！」") or ("「" .. name .. "は来てくれなかった……」"))
    _text(again and ("「" .. name .. "がもう一人来たみたい」") or ("「もう一度呼んでも、" .. name .. "は一人だけだね」"))
    _page(4, 0, true)
    wait()
  end,
})
