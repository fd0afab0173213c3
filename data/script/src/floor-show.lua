-- Called by the dungeon run once a floor plays: the camera turns back to the player, a youkon
-- popup shows its log line, the operation guide opens for a moment, and on a floor the run
-- wins by felling its enemies (the global `reserve_win`) the floor reserves its win event,
-- which the main loop sends as soon as no enemy is left. The other floors end by their stairs.
Script("floor_show", {
  top = function()
    print("floor-show: top")
    _BTL_LookPlayer(1.0)
    _BTL_PopupYoukon(3, true)
    _BTL_SetOperationGuide(true, 0/0, 0.2)
    for _ = 1, 30 do wait() end
    print("floor-show: guide", BTL_IsOperationGuide(), "enemies", BTL_GetEnemyCount(),
          "result", BTL_GetLatestResult(), "keys", _BTL_GetInputKeyText(1, 2, false, false))
    _BTL_SetOperationGuide(false, 0/0, 0.2)
    if reserve_win then _BTL_ReserveWinEvent() end
  end,
})
