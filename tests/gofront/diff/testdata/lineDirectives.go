package p

//line models.go:10
type A struct {
	X int // x
}

//line /abs/dir/b.go:20:5
type B struct {
	Y string
}

//line :30
type C struct{ Z uint }

/*line c.go:40:7*/ type D struct{ W []byte }

type E struct {
	/*line e.go:1:1*/ V int
}

//line rel/f.go:50
type F struct{ U map[string]int }

//line nocolon
type H struct{ S int }

//line :60:1
type J struct{ Q int }
