-- A new game that takes over part of another save: the earlier product's first game
-- ("dorwent_1", beside our own save folder) is the source. The import menu picks its slot
-- ("Result": the slot, -1 when left); where no menu opens, the first slot is taken. The request
-- takes both characters' equipment and the rest (bits 0, 1 and 2), emptying what earlier
-- requests collected first (bit 30). Loading it replaces the game data, so the new party is
-- set up after it, and the merge then puts the items into that party's delivery box; the items
-- that cannot come along are listed. The start parameter scene=import plays it first.
Script("import_scene", {
  top = function()
    print("import-scene: top")
    local name = "ドーウェント"
    _SetImportSource("dorwent_1", name, -1, 0)
    if not _IsAvailableImport() then
      print("import-scene: no save of dorwent_1")
      return
    end
    local slot = 0
    SetVar("Result", -2)
    if _ImportMenu() then
      -- The scenario waits beneath the menu, whose run writes "Result" when it closes.
      while GetVar("Result") == -2 do wait() end
      slot = GetVar("Result")
      print("import-scene: Result", slot)
    else
      print("import-scene: no import menu opened, slot 0")
    end
    if slot < 0 then
      print("import-scene: no slot taken")
      return
    end
    _SetImportSource("dorwent_1", name, slot, 0x40000007)
    print("import-scene: loaded", _ApplyImportData())

    -- The new game beneath the imported data.
    _InitVar(true)
    for _, id in ipairs({10, 20, 30}) do BTL_EnterPlayer(id) end
    _BTL_SetActivePlayer(10)
    local valets = {0x20000100, 536871181}
    for _, valet in ipairs(valets) do BTL_AddValet(valet) end
    print("import-scene: delivered", BTL_ApplyImported())
    print("import-scene: delivery box", DAT_GetDeliveryCount())
    print("import-scene: storage limit", DAT_GetStorageLimit())
    for _, valet in ipairs(valets) do
      print("import-scene: youkon", string.format("0x%08X", valet), _BTL_GetValetYoukon(valet, 1),
            _BTL_GetValetYoukon(valet, 2), _BTL_GetValetYoukon(valet, 3))
    end
    local ids = {}
    for _, id in ipairs(BTL_GetCannotImportItems()) do table.insert(ids, string.format("0x%08X", id)) end
    print("import-scene: cannot import", table.concat(ids, " "))
  end,
})
