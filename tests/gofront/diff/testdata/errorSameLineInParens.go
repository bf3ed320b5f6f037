package p

type T struct{ F *((;)) }
