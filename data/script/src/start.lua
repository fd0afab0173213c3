-- The first scenario script: "top" at start-up, "restart" after a reset.
Script("start", {
  top = function()
    print("start: top")
    call("side-trip", "top")
    print("start: back at top")
    while true do wait() end
  end,
  restart = function()
    print("start: restart")
    jump("top")
  end,
})
