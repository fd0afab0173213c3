-- Called from "start" after its pages: a question, then its answers as two clickable link
-- sprites over the harbour ("はい" and "いいえ"), with a spark sprite layer that drifts across.
-- "Code" receives the picked link's code (1 or 2), or -1 when the player cancels with the
-- right button or Escape.
Script("link_choice", {
  top = function()
    -- The question has a page of its own: waiting for a link hides the message window.
    _name("ミナ")
    _text("「ねえ、灯台まで歩いてみない？」")
    _page(1, 0, true)
    wait()
    _sprite("spark", "spark", 0.1, 0.2, "GLOW", true)
    _effect(3, 0.8, 0, 0, 0, 0, 0, "spark", -6, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "spark", 0, 0)
    _sprite("go", "link", 0.3, 0.55, "", false)
    _sprite("stay", "link", 0.7, 0.55, "", false)
    _setlink("go", 1, "YES_OFF", "YES_ON", "YES_DOWN", "YES_IN", "YES_OUT")
    _setlink("stay", 2, "NO_OFF", "NO_ON", "NO_DOWN", "NO_IN", "NO_OUT")
    _startlink(true, "go", "")
    wait()
    print("link-choice: picked " .. GetVar("Code"))
    for _, name in ipairs({"go", "stay", "spark"}) do
      _effect(10, 0, 0, 0, 0, 0, 0, name, 0, 0)
      _effect(0, 0, 0, 0, 0, 0, 0, name, 0, 0)
    end
  end,
})
