-- The camp's way out: leaving the camp's command list calls "return_title" here. The sample has
-- no title to go back to, so it reports the camp's "Result" and goes on with the script that
-- opened the camp.
Script("battle", {
  return_title = function()
    print("battle: return_title Result", GetVar("Result"))
  end,
})
