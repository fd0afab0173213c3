-- The gallery: the title calls "normal" (or the label of an entry's first variant) and the
-- script comes back when it returns.
Script("title_cg", {
  normal = function()
    print("title_cg: normal")
  end,
  cg_harbour = function()
    print("title_cg: cg_harbour")
  end,
})
