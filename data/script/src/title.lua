-- The title screen: the catalogue (scramble key, gallery names, page counts, tooltips and the
-- seen flags in user file 990, clear of every slot file), then the menu column over the
-- backdrop. The start parameter scene=title enters here at "top".
-- The title's items become those of the layout (mode and page already set).
local function show_items(layout, motion)
  BeginAddTitleItem()
  _AddTitleItem(layout, -1, motion or "")
  EndAddTitleItem()
end

Script("title", {
  top = function()
    local ok = LoadTitleScranbleData("title_key") and LoadTitleNameData("title_names")
      and LoadTitlePageData("title_pages") and LoadTitleBalloonData("title_tips") and LoadTitleFlagData(990)
    print("title: catalogue " .. tostring(ok))
    print("title: complete " .. tostring(CheckFullCompFlag()))
    InitTitle()
    jump("menu")
  end,
  -- The menu page: mode 0.
  menu = function()
    SetTitleMode(0)
    SetTitlePage(1)
    show_items("title_menu", "title_motion")
    _ExecTitle()
    print("title: menu")
  end,
  -- A menu item: "Result" holds 1 new game, 2 continue, 3 gallery, 4 import, 5 quit, 6 the
  -- credits, which roll on the harbour's tune and bring the title back.
  menu_pick = function()
    local choice = GetVar("Result")
    print("title: menu " .. choice)
    if choice == 1 then
      ExitTitle()
      exec("start", "new_game")
    elseif choice == 2 then
      _LoadMenu()
    elseif choice == 3 then
      SetTitleMode(1)
      SetTitlePage(1)
      show_items("title_gallery")
    elseif choice == 4 then
      _ImportMenu()
    elseif choice == 5 then
      _QuitGame(false)
    elseif choice == 6 then
      ExitTitle()
      _stopmusic()
      _playmusic(2, 1, 80)
      print("title: credits " .. tostring(_BeginStaffroll("staffroll", true)))
      wait()
      print("title: credits over")
      jump("top")
    end
    ActiveMouse()
  end,
  -- The gallery's pages (mode 1): a seen entry offers its variants; Escape goes back.
  gallery_pick = function()
    local entry = GetVar("Result")
    if entry == 99 then
      jump("back")
    end
    print("title: gallery " .. entry)
    _MeMenu(entry, "EVENING", "NIGHT", "", "", "", "", "", "")
    ActiveMouse()
  end,
  gallery_page = function()
    local step = GetVar("Result")
    if step == 99 then
      jump("back")
    end
    if step == 1001 then BackTitlePage() else NextTitlePage() end
    print("title: gallery page " .. GetTitlePage())
    show_items("title_gallery")
    ActiveMouse()
  end,
  back = function()
    print("title: back to the menu")
    SetTitleMode(0)
    show_items("title_menu")
    ActiveMouse()
  end,
  -- The title comes here with the variant chosen in an entry's menu in "Result".
  _mecall = function()
    print("title: _mecall " .. GetVar("Result"))
    call("title_cg", "normal")
    ActiveMouse()
  end,
})
