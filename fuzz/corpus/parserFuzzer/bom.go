package p
var x = "ÿ" + `raw` + '\u00e9'
