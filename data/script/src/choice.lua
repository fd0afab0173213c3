-- Called from "start" after its last page: a choice through the select menu whose answer
-- picks the next page. The third choice is marked '*' (the cursor passes over it). The
-- backlog opens from the LOG button, the wheel or the Up key on any waiting page.
Script("choice", {
  top = function()
    _name("ミナ")
    _text("今夜はどうしますか？")
    _param("&1港の灯台へ行く", 0)
    _param("&2家で休む", 1)
    _param("*嵐の沖へ出る", 2)
    _select(1, false, 0)
    wait()
    print("choice: picked " .. GetVar("Code"))
    _name("") -- the answer's page is narration
    if GetVar("Code") == 0 then
      _text("灯台の光が、暗い海を静かに照らしていた。")
    else
      _text("窓の外で、波の音がいつまでも続いていた。")
    end
    _page(4, 0, true)
    wait()
  end,
})
