// Package describe writes what gorm.io/gorm's schema.Parse concluded about
// a model in the canonical JSON form that modelwarden's own GORM view is
// dumped in, so the two can be compared document for document.
package describe

import (
	"encoding/json"
	"fmt"
	"os"
	"sort"
	"strings"
	"sync"

	"gorm.io/gorm/schema"
)

// Model is one struct type's record.
type Model struct {
	Name          string         `json:"name"`
	Error         *string        `json:"error"`
	Table         *string        `json:"table"`
	Fields        []Field        `json:"fields"`
	PrimaryFields []string       `json:"primaryFields"`
	Prioritized   *string        `json:"prioritizedPrimaryField"`
	Relationships []Relationship `json:"relationships"`
}

// Field is one field of a schema, embedded fields merged as GORM merges them.
type Field struct {
	Name       string            `json:"name"`
	DBName     string            `json:"dbName"`
	BindNames  string            `json:"bindNames"`
	PrimaryKey bool              `json:"primaryKey"`
	Column     bool              `json:"column"`
	Creatable  bool              `json:"creatable"`
	Updatable  bool              `json:"updatable"`
	Readable   bool              `json:"readable"`
	NotNull    bool              `json:"notNull"`
	Settings   map[string]string `json:"settings"`
}

// Relationship is one relation in the order GORM lists it (has one, belongs
// to, has many, many to many).
type Relationship struct {
	Kind        string       `json:"kind"`
	Field       string       `json:"field"`
	FieldSchema string       `json:"fieldSchema"`
	Polymorphic *Polymorphic `json:"polymorphic"`
	References  []Reference  `json:"references"`
	JoinTable   *JoinTable   `json:"joinTable"`
}

type Polymorphic struct {
	TypeField string `json:"typeField"`
	IDField   string `json:"idField"`
	Value     string `json:"value"`
}

type Reference struct {
	PrimaryKey   string `json:"primaryKey"`
	PrimaryValue string `json:"primaryValue"`
	ForeignKey   string `json:"foreignKey"`
	Own          bool   `json:"own"`
}

type JoinTable struct {
	Name   string      `json:"name"`
	Table  string      `json:"table"`
	Fields []JoinField `json:"fields"`
}

type JoinField struct {
	Name       string `json:"name"`
	DBName     string `json:"dbName"`
	PrimaryKey bool   `json:"primaryKey"`
}

// Parse runs schema.Parse on v with a cache of its own and the default
// naming strategy, as an application's first use of the model would. A
// panic of schema.Parse is the error "panic: <value>".
func Parse(name string, v any) (m Model) {
	m = Model{Name: name, Fields: []Field{}, PrimaryFields: []string{}, Relationships: []Relationship{}}
	defer func() {
		if r := recover(); r != nil {
			text := fmt.Sprintf("panic: %v", r)
			m = Model{Name: name, Error: &text, Fields: []Field{}, PrimaryFields: []string{}, Relationships: []Relationship{}}
		}
	}()
	s, err := schema.Parse(v, &sync.Map{}, schema.NamingStrategy{})
	if err != nil {
		text := err.Error()
		m.Error = &text
	}
	if s == nil {
		return m
	}
	table := s.Table
	m.Table = &table
	for _, f := range s.Fields {
		m.Fields = append(m.Fields, describeField(f))
	}
	for _, f := range s.PrimaryFields {
		m.PrimaryFields = append(m.PrimaryFields, f.Name)
	}
	if f := s.PrioritizedPrimaryField; f != nil {
		name := f.Name
		m.Prioritized = &name
	}
	lists := [][]*schema.Relationship{s.Relationships.HasOne, s.Relationships.BelongsTo,
		s.Relationships.HasMany, s.Relationships.Many2Many}
	for _, list := range lists {
		for _, r := range list {
			m.Relationships = append(m.Relationships, describeRelationship(r))
		}
	}
	return m
}

func describeField(f *schema.Field) Field {
	settings := map[string]string{}
	for k, v := range f.TagSettings {
		settings[k] = v
	}
	return Field{
		Name:       f.Name,
		DBName:     f.DBName,
		BindNames:  strings.Join(f.BindNames, "."),
		PrimaryKey: f.PrimaryKey,
		Column:     f.DataType != "",
		Creatable:  f.Creatable,
		Updatable:  f.Updatable,
		Readable:   f.Readable,
		NotNull:    f.NotNull,
		Settings:   settings,
	}
}

// fieldRef names a field as "Schema.BindName" ("User.Model.ID" for a field
// that gorm.Model brings in); a join table's fields are named by the join
// table's name.
func fieldRef(f *schema.Field) string {
	if f == nil {
		return ""
	}
	// Field.BindName came with v1.25.0; older releases are run too.
	return f.Schema.Name + "." + strings.Join(f.BindNames, ".")
}

func describeRelationship(r *schema.Relationship) Relationship {
	out := Relationship{
		Kind:        string(r.Type),
		Field:       strings.Join(r.Field.BindNames, "."),
		FieldSchema: r.FieldSchema.Name,
		References:  []Reference{},
	}
	if p := r.Polymorphic; p != nil {
		out.Polymorphic = &Polymorphic{Value: p.Value}
		if p.PolymorphicType != nil {
			out.Polymorphic.TypeField = p.PolymorphicType.Name
		}
		if p.PolymorphicID != nil {
			out.Polymorphic.IDField = p.PolymorphicID.Name
		}
	}
	for _, ref := range r.References {
		out.References = append(out.References, Reference{
			PrimaryKey:   fieldRef(ref.PrimaryKey),
			PrimaryValue: ref.PrimaryValue,
			ForeignKey:   fieldRef(ref.ForeignKey),
			Own:          ref.OwnPrimaryKey,
		})
	}
	if jt := r.JoinTable; jt != nil {
		j := &JoinTable{Name: jt.Name, Table: jt.Table, Fields: []JoinField{}}
		for _, f := range jt.Fields {
			if f.TagSettings["-"] == "-" {
				continue
			}
			j.Fields = append(j.Fields, JoinField{Name: f.Name, DBName: f.DBName, PrimaryKey: f.PrimaryKey})
		}
		out.JoinTable = j
	}
	return out
}

// Write writes the models, sorted by name, as indented JSON to path.
func Write(path string, models []Model) error {
	sort.Slice(models, func(i, j int) bool { return models[i].Name < models[j].Name })
	data, err := json.MarshalIndent(models, "", "  ")
	if err != nil {
		return err
	}
	return os.WriteFile(path, append(data, '\n'), 0o644)
}
