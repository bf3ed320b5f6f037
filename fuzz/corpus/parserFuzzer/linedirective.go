package p

//line other.go:100
type A struct {
	X int
/*line :7:3*/	Y string
}
//line :bad
type B struct{ Z [2]int }
