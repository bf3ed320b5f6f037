// Package gorm stands in for gorm.io/gorm: the names the fixture uses.
package gorm

type DB struct{ Error error }

type Model struct{ ID uint }

func (db *DB) AutoMigrate(dst ...any) error { return nil }
