-- Called from "start" after the valets: two background channels murmur (Varne's and the
-- ladies'), Varne's own line silences hers while she talks, and the music dips meanwhile.
Script("back_voices", {
  top = function()
    print("back-voices: top")
    _backvoice(1, false, false, "Va_mur01", 70, "Va_mur02", 70, "", 0, "", 0, "", 0,
               "", 0, "", 0, "", 0, "", 0, "", 0)
    _backvoice(2, false, false, "La_mur01", 50, "", 0, "", 0, "", 0, "", 0,
               "", 0, "", 0, "", 0, "", 0, "", 0)
    _volume(50, 1.0)
    _playvoice("Va_01", false)
    local volume, length = _getvoicevolume("Va_01"), _getvoicetime("Va_01")
    print(string.format("back-voices: Va_01 at volume %d, %.2f s long", volume, length))
    _name("ヴァルネ")
    _text("「皆さん、少しお静かに。わたくしの話を聞いてくださいな」")
    -- A player who switched Varne's voice off reads why she stays silent.
    if volume == 0 then _text("（ヴァルネの声は設定でオフになっています）") end
    _page(5, 0, true)
    wait()
    _stopbackvoice(0)
    _volume(80, 0.5)
  end,
})
