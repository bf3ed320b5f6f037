// Package base is imported by the other packages of the module, so go vet
// runs modelwarden on it first and hands its facts file to their runs.
package base

import "unsafe"

type Money int64

type Audit struct {
	Id      uint
	Comment *string `gorm:"null"`
}

const WordSize = unsafe.Sizeof(uintptr(0))
