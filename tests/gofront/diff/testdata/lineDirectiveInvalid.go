package p

type A struct{ X int }

//line g.go:0
type G struct{ T int }
