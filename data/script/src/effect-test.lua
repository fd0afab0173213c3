-- Called from "start" with the start parameter scene=efftest: the effect test over the sample
-- floor (its walk mesh is floorwayB) with the hero and a box beside it. The player walks the
-- hero and turns the camera until a right click or Escape leaves the test with "Result" set to
-- 1; the stage is then captured into the layer "EffTest", the test is released and a page
-- shows the captured stage.
--
-- The start parameter gallery= (a list name such as 11-1, or effect ids separated by commas)
-- plays those effects at the stage centre, one every 2.5 s, while the test runs. A page opens
-- the gallery by setting the global EffectGallery to such a list and calling the label
-- "gallery"; it is left the same way.
local function run(gallery)
  SetVar("Result", 0)
  if not EFFTEST_Create("floor", "hero") then print("effect-test: error: the stage or the hero is missing") end
  -- A box at (6, 0, 4), half as large again, turned by half a radian.
  if not _EFFTEST_AddObject("box", 6, 0, 4, 1.5, 1.5, 1.5, 0, 0.5, 0) then
    print("effect-test: error: no box")
  end
  EFFTEST_Begin()
  if gallery and not EFFTEST_Gallery(gallery) then print("effect-test: error: no effects in " .. gallery) end
  -- The test runs on top of this script, which waits here until the player leaves it.
  while GetVar("Result") ~= 1 do wait() end
  print("effect-test: left")
  EFFTEST_Capture()
  EFFTEST_Release()
end

Script("effect_test", {
  top = function()
    print("effect-test: top")
    run(_GetLoginParam and _GetLoginParam("gallery"))
    _name("ミナ")
    _text("舞台の様子を写しておきました。")
    _page(40, 0, true)
    wait()
    _clear("EffTest")
    print("effect-test: done")
  end,
  gallery = function()
    print("effect-test: gallery")
    run(EffectGallery or "11-1")
    _clear("EffTest")
    print("effect-test: gallery done")
  end,
})
