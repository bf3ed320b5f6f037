// Package types holds column types shared by the models.
package types

import (
	"database/sql/driver"
	"errors"
	"strings"
)

// Status is stored as its string.
type Status string

// Tags is a list GORM cannot store by itself.
type Tags []string

// CSV is a list that stores itself as one comma-separated string.
type CSV []string

func (c CSV) Value() (driver.Value, error) { return strings.Join(c, ","), nil }

func (c *CSV) Scan(src any) error {
	s, ok := src.(string)
	if !ok {
		return errors.New("CSV: not a string")
	}
	*c = strings.Split(s, ",")
	return nil
}
