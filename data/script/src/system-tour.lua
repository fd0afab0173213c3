-- Entered from "start" with exec, so that it is the bottom of the script stack where save
-- points are made. The user icon sheet lends its icons to the text ("{00}" … "{07}"), a lot
-- table of three weighted lines picks what the speaker says and a registry value counts the
-- visits; the ambient scene is asked for (nothing shows until the effect module comes). Then
-- a save point is taken and written into the automatic ring (save101.dat, also the global game
-- data save980.dat), and the newest save is loaded: the load waits for the end of this step, so
-- the script goes on to its wait first, and then enters this script again at "after_load" with
-- the variables of the save point. After the
-- dungeon a closing page ends the sample, and the program with it.
Script("system_tour", {
  top = function()
    print("system-tour: top, version " .. _GetVersion())
    _LoadUserIcon("usericon", 4, 2, 32)
    _setregistry("TourVisits", _getregistry("TourVisits") + 1)
    _clearlot()
    _setlot(1, 1)
    _setlot(2, 2)
    _setlot(3, 1)
    local lines = {
      "{00}晴れた日には港がよく見えます。",
      "{02}星が出るまで待ちましょう。",
      "{04}雨の匂いがしてきました。",
    }
    _name("ミナ")
    _text(lines[_getlot()] .. "（" .. _getregistry("TourVisits") .. "回目）")
    _page(20, 0, true)
    wait()
    _SceneSetInfo(1, 0, 0, 0, "")
    _SceneExec(true)
    SetVar("TourMark", 1)
    -- A memory variable: the global game data carries it from one play to the next.
    SetVar("TourRuns", GetVar("TourRuns") + 1)
    print("system-tour: run " .. GetVar("TourRuns"))
    _save("港の鐘", "after_load", true)
    SetVar("TourMark", 2)
    _LoadGameData(-1, false)
    print("system-tour: load asked, mark " .. GetVar("TourMark"))
    -- A load that went through never comes back here; one that did not goes on without it.
    wait()
    print("system-tour: nothing was loaded; going on")
    jump("after_load")
  end,
  after_load = function()
    print("system-tour: loaded, mark " .. GetVar("TourMark"))
    _ReleaseUserIcon()
    call("dungeon-walk", "top")
    jump("camp")
  end,
  -- The camp's save point: a save from the camp's save menu loads back to the camp.
  camp = function()
    _save("港の野営", "", false)
    -- Back from the dungeon: the camp over the harbour, the harbour's shop and its training
    -- ground, then the closing page and the credits, and the title after them.
    call("camp-scene", "top")
    call("shop-scene", "top")
    _name("ミナ")
    _text("裏の稽古場で、木刀の使い方を見ていきませんか。")
    _page(41, 0, true)
    wait()
    call("dungeon-run", "training")
    print("system-tour: the end")
    -- Before the day ends, a few of the effect catalogue's effects on the test stage; a right
    -- click or Escape leaves them.
    _name("ミナ")
    _text("舞台の術をいくつか見ていきましょう。")
    _page(42, 0, true)
    wait()
    EffectGallery = "1,166,482,497,570,487,21,552,616,74,110,81,701,77,689,37,623,4,445,424,421,591"
    call("effect-test", "gallery")
    jump("closing")
  end,
  -- The closing page's save point: a quick save on it loads back to this page.
  closing = function()
    _save("港の一日の終わり", "", false)
    _name("ミナ")
    _text("おかえりなさい。港の一日は、これでおしまいです。")
    _page(40, 0, true)
    wait()
    -- The credits, light text on dark, in time with the harbour's tune; the roll stands over
    -- the script until its last frame has faded, which then stays as the layer "BG". The
    -- title follows.
    _stopmusic()
    _playmusic(2, 1, 80)
    print("system-tour: credits " .. tostring(_BeginStaffroll("staffroll", true)))
    wait()
    print("system-tour: credits over")
    exec("title", "top")
  end,
})
