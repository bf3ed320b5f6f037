package p

type List[T any] struct {
	items []T
	next  *List[T]
	m     map[K]V
	ch    <-chan func(a, b int) (int, error)
	g     G[int, string]
	i     interface{ ~int | ~string; M() }
	a     [N + 1 << 2]byte
}

func F[T constraints.Ordered](x ...T) (r T) {
	type local struct{ A, B int }
	for i, v := range x { if v > r { r = v }; _ = i }
	switch y := any(r).(type) { case int: _ = y; default: }
	select { case c <- 1: default: }
	go func() { defer recover() }()
	return
}
