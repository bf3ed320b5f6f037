// Package types holds column types that the models share.
package types

import (
	"database/sql/driver"
	"strings"
)

// Status is stored as its string.
type Status string

// Tags is a list GORM cannot store by itself.
type Tags []string

// CSV stores itself as one comma-separated string.
type CSV []string

func (c CSV) Value() (driver.Value, error) { return strings.Join(c, ","), nil }

func (c *CSV) Scan(src any) error { return nil }

// Kind is stored as what GormDataType says.
type Kind int

func (Kind) GormDataType() string { return "smallint" }
