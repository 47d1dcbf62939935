// One batch's quad: positions in pixels, taken to clip space by the matrix.
attribute vec2 position;
attribute vec2 textureCoordIn;
uniform mat4 matrix;
varying vec2 textureCoord;

void main()
{
    textureCoord = textureCoordIn;
    gl_Position = matrix * vec4(position, 0.0, 1.0);
}
