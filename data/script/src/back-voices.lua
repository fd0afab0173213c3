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
    _name("ヴァルネ")
    _text(string.format("声の音量 %d、長さ %.2f 秒。",
                        _getvoicevolume("Va_01"), _getvoicetime("Va_01")))
    _page(5, 0, true)
    wait()
    _stopbackvoice(0)
    _volume(80, 0.5)
  end,
})
