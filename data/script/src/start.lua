-- The first scenario script: "top" at start-up, "restart" after a reset. Each page queues
-- its texts, ends with _page and waits for the player.
Script("start", {
  top = function()
    print("start: top")
    call("side-trip", "top")
    print("start: back at top")
    -- A styled speaker with a face, a ruby group and a colour span.
    _name("ミナ")
    _face("mina")
    _text("おかえりなさい。{港町/みなとまち}に[ff8040]夕焼け[]の鐘が鳴っていますよ。")
    _page(1, 0, true)
    wait()
    -- Narration with a global word ("Result") and a text that runs over two lines.
    _text("今日の釣果は#0匹。空はすっかり暗くなり、波の音だけが静かな港にいつまでも響いていた。")
    _page(2, 0, true)
    wait()
    -- A second speaker without a style; the closing bracket hangs in the line's last slot.
    _name("リク")
    _text("「港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ」")
    _page(3, 0, true)
    wait()
    while true do wait() end
  end,
  restart = function()
    print("start: restart")
    jump("top")
  end,
})
