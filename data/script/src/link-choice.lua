-- Called from "start" after its pages: a choice between two clickable link sprites over the
-- harbour, with a spark sprite layer that drifts across. "Code" receives the picked link's
-- code (1 or 2), or -1 when the player cancels with the right button or Escape.
Script("link_choice", {
  top = function()
    _sprite("spark", "spark", 0.1, 0.2, "GLOW", true)
    _effect(3, 0.8, 0, 0, 0, 0, 0, "spark", -6, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "spark", 0, 0)
    _sprite("go", "link", 0.3, 0.55, "", false)
    _sprite("stay", "link", 0.7, 0.55, "", false)
    _setlink("go", 1, "OFF", "ON", "DOWN", "IN", "OUT")
    _setlink("stay", 2, "OFF", "ON", "DOWN", "IN", "OUT")
    _startlink(true, "go", "")
    wait()
    print("link-choice: picked " .. GetVar("Code"))
    for _, name in ipairs({"go", "stay", "spark"}) do
      _effect(10, 0, 0, 0, 0, 0, 0, name, 0, 0)
      _effect(0, 0, 0, 0, 0, 0, 0, name, 0, 0)
    end
  end,
})
