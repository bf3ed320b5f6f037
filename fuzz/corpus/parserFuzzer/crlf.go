package p
// a
//go:generate x
/* b
*/
type T struct { A int /* c */ }
