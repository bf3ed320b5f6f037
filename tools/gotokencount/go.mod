module modelwarden/tools/gotokencount

go 1.22
