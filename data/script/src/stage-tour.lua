-- Called from "start" before "system-tour": the scene is captured into a half-size layer, the
-- message font changes to a bold warm face for one page and back, the stage is cleared, the
-- curtain closes over the letterbox bars (a canvas without bars leaves it open) and `_branch`
-- picks the closing page from a random draw. The operation guide shows at the top of the screen,
-- above the closing page's message window, and fades out when the page is read.

-- Without the dungeon's functions (the scenario alone) the page shows without the guide.
local function closing_page(text, number)
  local guide = _BTL_SetOperationGuide
  _text(text)
  if guide then guide(true, 0.0, 0.2) end
  _page(number, 0, true)
  wait()
  if guide then guide(false, 0/0, 0.2) end
  _curtain(false, 0.5)
end

Script("stage_tour", {
  top = function()
    print("stage-tour: top, canvas " .. _VisualWidth() .. "x" .. _VisualHeight())
    _capture("snap", "", 5, 0.5, 0)
    _font(1.0, 700, false, false, false, "Sitka Small", 255, 220, 120)
    _name("ミナ")
    _text("港の景色を小さな写真にしました。")
    _page(30, 0, true)
    wait()
    _clear("snap")
    _font(1.0, -1, false, false, false, "", 255, 255, 255)
    _curtain(true, 0.5)
    _skip(0.5)
    -- Every one of the sixteen labels must be given; empty ones lead nowhere.
    _branch(_random(0, 1), "calm", "storm", "", "", "", "", "", "", "", "", "", "", "", "", "", "")
    wait()
  end,
  calm = function()
    print("stage-tour: calm")
    closing_page("今夜の海は静かです。", 31)
  end,
  storm = function()
    print("stage-tour: storm")
    closing_page("遠くで雷が鳴っています。", 32)
  end,
})
