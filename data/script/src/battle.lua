-- The camp's way out after a suspend: the interrupt save is written, and "return_title" here
-- lets the floor go and shows the title, whose CONTINUE loads the suspended run again.
Script("battle", {
  return_title = function()
    print("battle: return_title")
    _BTL_Release()
    exec("title", "top")
  end,
})
