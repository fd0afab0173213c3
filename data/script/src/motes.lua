-- Called from "start" with the start parameter scene=motes: pale motes drift down over the
-- night sky while the view turns slowly aside and tilts a little. The motes are
-- prewarmed, so they fill the air from the first frame; after three seconds they are released
-- and the sample goes on.
Script("motes", {
  top = function()
    print("motes: top")
    _setbgcolor(8, 10, 26)
    -- White motes (type 0) at speed 1 and size 4, forty a second, in the mote picture; the box
    -- reaches 40 units to each side and 30 above and below the view.
    _SceneSetInfo(0, 1, 4, 2, "mote")
    _SceneSetArea(40, 30, -30)
    _SceneSetCamera(0, 0, 0, 0)
    _SceneSetCamera(6, -30, -15, 0)
    _SceneExec(true)
    for _ = 1, 180 do wait() end
    _SceneRelease()
    print("motes: released")
  end,
})
