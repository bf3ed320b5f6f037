package p
func f() { x := []int{1,2,}; x[1:2:3] = nil; L: for { break L }; x.(T); *p++; a, b = <-c, &d }
