package p

func([<-chan<-[func u){go
