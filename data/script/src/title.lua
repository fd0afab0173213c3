-- The title's catalogue: the scramble key, the gallery names and the page counts, then the
-- seen flags (user file 990, clear of every slot file) and one gallery page of items.
Script("title", {
  top = function()
    local ok = LoadTitleScranbleData("title_key") and LoadTitleNameData("title_names")
      and LoadTitlePageData("title_pages") and LoadTitleFlagData(990)
    print("title: catalogue " .. tostring(ok))
    SetTitleMode(0)
    SetTitlePage(1)
    InitTitle()
    BeginAddTitleItem()
    for i = 1, 3 do _AddTitleItem("cg%02d", i, "") end
    EndAddTitleItem()
    print("title: complete " .. tostring(CheckFullCompFlag()))
  end,
  -- The title comes here with the variant chosen in an entry's menu in "Result".
  _mecall = function()
    print("title: _mecall " .. GetVar("Result"))
  end,
})
