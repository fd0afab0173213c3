-- The first scenario script: "top" at start-up opens the title, whose new game comes back at
-- "new_game"; "restart" after a reset. Each page queues its texts, ends with _page and waits
-- for the player.
Script("start", {
  top = function()
    print("start: top")
    local scene = _GetLoginParam and _GetLoginParam("scene") or ""
    -- The start parameter scene=dungeon goes straight to the dungeon run, through the first
    -- dungeon's hand-made floors.
    if scene == "dungeon" then call("dungeon-run", "first") end
    -- The start parameter scene=efftest opens the effect test over the sample floor first.
    if scene == "efftest" then call("effect-test", "top") end
    -- The start parameter scene=motes shows the falling motes first.
    if scene == "motes" then call("motes", "top") end
    if scene == "camp" then call("camp-scene", "top") end
    if scene == "import" then call("import-scene", "top") end
    -- Without a scene the title comes first; its new game comes back here at "new_game".
    -- The start parameter scene=harbour skips it.
    if scene == "" then exec("title", "top") end
    jump("new_game")
  end,
  new_game = function()
    print("start: new game")
    call("side-trip", "top")
    print("start: back at top")
    -- The harbour's save point: a quick save on its pages comes back here, and the load replays
    -- the pages muted up to the saved one.
    _save("港の夕焼け", "", false)
    -- The harbour wipes in over the background colour with the rule picture, the music
    -- starts and the hero enters on the left.
    _setbgcolor(20, 24, 40)
    _layer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1)
    -- The harbour at dusk is now seen: the title's gallery shows its entry.
    _SetMemory("cg_harbour")
    _trans("BG", "wipe01", 0)
    _effect(4, 0, 0, 0, 0, 0, 0, "BG", 1000, 1000)
    _effect(4, 1, 0, 0, 0, 0, 0, "BG", 0.8, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "BG", 0, 0)
    _playmusic(1, 1, 80)
    _stand("s_hero01", 4, 0.3, 0)
    _playvoice("v01_01", false)
    -- A styled speaker with a face, a ruby group and a colour span.
    _name("ミナ")
    _face("mina")
    _text("おかえりなさい。{港町/みなとまち}に[ff8040]夕焼け[]の鐘が鳴っていますよ。")
    _page(1, 0, true)
    wait()
    -- The hero moves to the right; a portrait that exists only by side enters on the left.
    _stand("s_hero01", 5, 0.4, 0)
    _stand("s_mina02", 4, 0.3, 0)
    _playsound("sc003", "", 100, 0)
    -- Narration with a global word ("Result") and a text that runs over two lines.
    _name("") -- narration: no name, and Mina's face goes
    _text("今日の釣果は#0匹。空はすっかり暗くなり、波の音だけが静かな港にいつまでも響いていた。")
    _page(2, 0, true)
    wait()
    -- A second speaker without a style; the closing bracket hangs in the line's last slot.
    _name("リク")
    -- The harbour shakes and dims while a wave loops; the hero leaves.
    _effect(8, 0.004, 0.004, 0, 0, 0, 0, "BG", -0.6, 0)
    _effect(8, 0, 0, 0, 0, 0, 0, "BG", 0.6, 0)
    _effect(16, 0, 0, 255, 200, 200, 220, "BG", 0.5, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "BG", 0, 0)
    _playsound("ef001", "wave", 60, 1)
    _stand("", 5, 0.3, 0)
    _playvoice("v02_01", false)
    _text("「港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ」")
    _SetMemory("ev_meeting")
    _page(3, 0, true)
    wait()
    call("link-choice", "top")
    call("choice", "top")
    call("valets", "top")
    call("back-voices", "top")
    call("item-scene", "top")
    call("party-scene", "top")
    call("stage-tour", "top")
    -- The tour takes this script's place rather than being called: a save point is made only
    -- at the bottom of the script stack. It goes on to "dungeon-walk" itself, after its load.
    exec("system-tour", "top")
  end,
  -- After a reset (back to the title from the system menu) the title shows again.
  restart = function()
    print("start: restart")
    exec("title", "top")
  end,
})
