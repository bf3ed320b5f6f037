// Package types holds column types shared by the models.
package types

// Status is stored as its string.
type Status string

// Tags is a list GORM cannot store by itself.
type Tags []string

// Code is a number.
type Code int32
