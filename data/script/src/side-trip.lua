-- Called from "start"; its file name needs the identifier rule (the hyphen).
Script("side_trip", {
  top = function()
    print("side-trip: top")
    wait()
    print("side-trip: returning")
  end,
})
