-- Called from "start" with the start parameter scene=efftest: the effect test over the sample
-- floor (its walk mesh is floorwayB) with the hero and a box beside it. The player walks the
-- hero and turns the camera until a right click or Escape leaves the test with "Result" set to
-- 1; the stage is then captured into the layer "EffTest", the test is released and a page
-- shows the captured stage.
Script("effect_test", {
  top = function()
    print("effect-test: top")
    SetVar("Result", 0)
    if not EFFTEST_Create("floor", "hero") then print("effect-test: error: the stage or the hero is missing") end
    -- A box at (6, 0, 4), half as large again, turned by half a radian.
    if not _EFFTEST_AddObject("box", 6, 0, 4, 1.5, 1.5, 1.5, 0, 0.5, 0) then
      print("effect-test: error: no box")
    end
    EFFTEST_Begin()
    -- The test runs on top of this script, which waits here until the player leaves it.
    while GetVar("Result") ~= 1 do wait() end
    print("effect-test: left")
    EFFTEST_Capture()
    EFFTEST_Release()
    _name("ミナ")
    _text("舞台の様子を写しておきました。")
    _page(40, 0, true)
    wait()
    _clear("EffTest")
    print("effect-test: done")
  end,
})
