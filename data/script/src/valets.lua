-- Called from "start" after its pages: takes the sample valet into the party twice and
-- shows what each call answered (the second call finds it already owned).
Script("valets", {
  top = function()
    print("valets: top")
    local valet = 0x20000100
    local id, added = BTL_AddValet(valet)
    local again_id, again = BTL_AddValet(valet)
    _name("ミナ")
    _text(string.format("仲間 %d を迎えました：%s。もう一度：%d、%s。", id, tostring(added), again_id, tostring(again)))
    _page(4, 0, true)
    wait()
  end,
})
