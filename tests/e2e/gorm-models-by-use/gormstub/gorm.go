// Package gorm stands in for gorm.io/gorm: the names the fixture calls.
package gorm

type DB struct{ Error error }

type Model struct{ ID uint }

func (db *DB) AutoMigrate(dst ...any) error     { return nil }
func (db *DB) Create(value any) *DB             { return db }
func (db *DB) Find(dest any, conds ...any) *DB  { return db }
func (db *DB) Where(query any, args ...any) *DB { return db }

type Interface[T any] interface{}

func G[T any](db *DB) Interface[T] { return nil }
