module modelwarden/tools/jsonoracle

go 1.22
