package p

//line x.go:7
type T struct{ A int; B }; type U struct{ , }
